#include "Commands.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "Lint.h"
#include "OutputFolder.h"
#include "Progress.h"
#include "Resources.h"
#include "Sources.h"
#include "Tables.h"

namespace fs = std::filesystem;

namespace story {

int Build(const std::string& src, const std::string& out, bool quiet) {
  std::vector<std::string> notes;
  Progress reading("reading", 0, !quiet);
  Story s = LoadSources(src, &notes, &reading);
  reading.Done();
  if (!quiet) {
    for (const auto& n : notes) std::cerr << "note: " << n << "\n";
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
  // Everything is written beside the target first and moved into place only when all files are there.
  fs::create_directories(src);
  fs::path temp = fs::path(src) / ".decompile.tmp";
  fs::remove_all(temp);
  for (const auto& [rel, text] : files) {
    fs::create_directories((temp / rel).parent_path());
    std::ofstream f(temp / rel, std::ios::binary);
    f << text;
    if (!f) {
      fs::remove_all(temp);
      throw std::runtime_error((temp / rel).string() + ": cannot write");
    }
  }
  for (const auto& [rel, text] : files) {
    fs::create_directories((fs::path(src) / rel).parent_path());
    fs::rename(temp / rel, fs::path(src) / rel);
  }
  fs::remove_all(temp);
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
  for (fs::path dir : {p.parent_path(), p.parent_path().parent_path()}) {
    if (auto r = Resources::Load((dir / "Resources").string())) return r;
  }
  return std::nullopt;
}

int LintCommand(const std::string& path, const std::string& resourcesDir, bool warnings, bool quiet,
                const ExtraLint& extra) {
  std::vector<Finding> findings;
  Progress reading("reading", 0, !quiet);
  Story s = IsDataFolder(path) ? LoadTables(path, &findings) : LoadSources(path, nullptr, &reading);
  reading.Done();
  auto resources = FindResources(resourcesDir, path);
  if (!resources && !quiet) std::cerr << "note: no Resources folder given or found beside " << path << "; pictures, sounds and clips are not checked\n";
  auto more = Lint(s, resources ? &*resources : nullptr);
  findings.insert(findings.end(), more.begin(), more.end());
  if (extra && resources) {
    auto extraFindings = extra(s, *resources);
    findings.insert(findings.end(), extraFindings.begin(), extraFindings.end());
  }
  size_t errors = 0, warns = 0;
  for (const auto& f : findings) {
    bool error = f.level == Finding::Level::Error;
    (error ? errors : warns)++;
    if (error || warnings) std::cout << f.Text() << "\n";
  }
  if (!quiet || errors) std::cerr << "story lint: " << errors << " error(s), " << warns << " warning(s)\n";
  return errors ? 1 : 0;
}

}  // namespace story
