#include "Commands.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "Lint.h"
#include "OutputFolder.h"
#include "Progress.h"
#include "Resources.h"
#include "SourceChecks.h"
#include "Sources.h"
#include "Tables.h"

namespace fs = std::filesystem;

namespace story {

namespace {

// The first line of every file decompile writes ends with this.
constexpr std::string_view kDecompileMark = "(written by story decompile)";

bool WrittenByDecompile(const fs::path& relative, const fs::directory_entry& entry) {
  const fs::path top = *relative.begin();
  if (top != "tables" && top != "chapters") return false;
  if (entry.is_directory()) return relative == top;
  if (!entry.is_regular_file() || relative.parent_path() != top || relative.extension() != ".tsv") return false;
  std::ifstream in(entry.path(), std::ios::binary);
  std::string first;
  std::getline(in, first);
  // The file is opened in binary, so a CRLF line keeps its '\r', which would spoil the comparison
  // with the end of the line.
  if (!first.empty() && first.back() == '\r') first.pop_back();
  // The size is tested first because the subtraction below would wrap around on a line shorter
  // than the mark.
  return first.size() >= kDecompileMark.size() && first.compare(0, 1, "#") == 0 &&
         first.compare(first.size() - kDecompileMark.size(), kDecompileMark.size(), kDecompileMark) == 0;
}

}  // namespace

// `quiet` silences progress, notes and the closing summary, but lint errors are printed
// regardless, also when allowErrors lets the build go on.
int Build(const std::string& src, const std::string& out, bool quiet, const BuildChecks& checks) {
  std::vector<std::string> notes;
  Progress reading("reading", 0, !quiet);
  Story s = LoadSources(src, &notes, &reading);
  reading.Done();
  if (!quiet) {
    for (const auto& n : notes) std::cerr << "note: " << n << "\n";
  }
  std::optional<Resources> resources;
  // An empty name means no resource checks here. LintCommand differs: it calls FindResources even
  // then, which searches beside the path.
  if (!checks.resources.empty()) resources = FindResources(checks.resources, src);
  const auto findings = LintSources(src, s, resources ? &*resources : nullptr);
  const size_t errors = ErrorCount(findings);
  for (const auto& f : findings) {
    if (f.level == Finding::Level::Error) std::cerr << f.Text() << "\n";
  }
  if (errors && !checks.allowErrors) {
    std::cerr << "story build: " << errors << " lint error(s); the game cannot play this story, nothing written\n";
    return 1;
  }
  if (!quiet && findings.size() > errors) {
    std::cerr << "note: " << findings.size() - errors << " lint warning(s); story lint shows them\n";
  }
  auto files = CompileTables(s);
  OutputFolder folder(out, ".bytes");
  Progress progress("writing", files.size(), !quiet);
  size_t done = 0;
  size_t bytes = 0;
  for (const auto& [name, data] : files) {
    folder.Write(name, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    bytes += data.size();
    progress.Step(name, ++done);
  }
  folder.Commit();
  progress.Done();
  if (!quiet) std::cerr << "story build: " << files.size() << " tables, " << bytes << " bytes in " << out << "\n";
  return 0;
}

int Decompile(const std::string& data, const std::string& src) {
  std::vector<Finding> problems;
  Story s = LoadTables(data, &problems);
  bool broken = false;
  for (const auto& p : problems) {
    std::cerr << p.Text() << "\n";
    broken = broken || p.level == Finding::Level::Error;
  }
  if (broken) {
    std::cerr << "story decompile: the tables cannot be read whole; nothing written\n";
    return 1;
  }
  auto files = WriteSources(s);
  OutputFolder folder(src, WrittenByDecompile);
  for (const auto& [rel, text] : files) folder.Write(rel, text);
  folder.Commit();
  std::cerr << "story decompile: " << files.size() << " source files in " << src << "\n";
  return 0;
}

std::optional<Resources> FindResources(const std::string& given, const std::string& path) {
  if (!given.empty()) {
    auto r = Resources::Load(given);
    if (!r) throw std::runtime_error(given + ": no such Resources folder");
    return r;
  }
  // A data folder sits beside the Resources folder it was built with.
  fs::path p = fs::absolute(path);
  // For /game/data/tables this tries /game/data/Resources, then /game/Resources. The path was made
  // absolute first because a bare name such as "data" has an empty parent.
  for (fs::path dir : {p.parent_path(), p.parent_path().parent_path()}) {
    if (auto r = Resources::Load((dir / "Resources").string())) return r;
  }
  return std::nullopt;
}

int LintCommand(const std::string& path, const std::string& resourcesDir, bool warnings, bool quiet,
                const ExtraLint& extra) {
  std::vector<Finding> findings;
  Progress reading("reading", 0, !quiet);
  const bool data = IsDataFolder(path);
  // Problems met while loading tables join the lint findings, so they are printed and counted with
  // them.
  Story s = data ? LoadTables(path, &findings) : LoadSources(path, nullptr, &reading);
  reading.Done();
  auto resources = FindResources(resourcesDir, path);
  if (!resources && !quiet) std::cerr << "note: no Resources folder given or found beside " << path << "; pictures, sounds and clips are not checked\n";
  auto more = data ? Lint(s, resources ? &*resources : nullptr) : LintSources(path, s, resources ? &*resources : nullptr);
  findings.insert(findings.end(), more.begin(), more.end());
  // The extra checks take the Resources by reference, so they can run only when a folder was
  // found.
  if (extra && resources) {
    auto extraFindings = extra(s, *resources);
    findings.insert(findings.end(), extraFindings.begin(), extraFindings.end());
  }
  size_t errors = 0, warns = 0;
  for (const auto& f : findings) {
    bool error = f.level == Finding::Level::Error;
    (error ? errors : warns)++;
    // Warnings left unprinted are still counted, so the summary gives their number.
    if (error || warnings) std::cout << f.Text() << "\n";
  }
  if (!quiet || errors) std::cerr << "story lint: " << errors << " error(s), " << warns << " warning(s)\n";
  return errors ? 1 : 0;
}

}  // namespace story
