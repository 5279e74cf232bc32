// story: compiles, decompiles, dumps and lints the game's story tables.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "Dump.h"
#include "Lint.h"
#include "OutputFolder.h"
#include "Progress.h"
#include "Resources.h"
#include "Sources.h"
#include "Tables.h"
#include "Tsv.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;
using namespace story;

namespace {

int Build(const std::string& src, const std::string& out, bool quiet) {
  std::vector<std::string> notes;
  Story s = LoadSources(src, &notes);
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

int LintCommand(const std::string& path, const std::string& resourcesDir, bool warnings, bool quiet) {
  std::vector<Finding> findings;
  Story s = IsDataFolder(path) ? LoadTables(path, &findings) : LoadSources(path);
  auto resources = FindResources(resourcesDir, path);
  if (!resources && !quiet) std::cerr << "note: no Resources folder given or found beside " << path << "; pictures, sounds and clips are not checked\n";
  auto more = Lint(s, resources ? &*resources : nullptr);
  findings.insert(findings.end(), more.begin(), more.end());
  size_t errors = 0, warns = 0;
  for (const auto& f : findings) {
    bool error = f.level == Finding::Level::Error;
    (error ? errors : warns)++;
    if (error || warnings) std::cout << f.Text() << "\n";
  }
  if (!quiet || errors) std::cerr << "story lint: " << errors << " error(s), " << warns << " warning(s)\n";
  return errors ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::SetConsoleLogging(false);
  CLI::App app{"story: the content tool of Threadlight (build, dump, decompile, lint)"};
  app.require_subcommand(1);

  std::string src, out, file, data, path, resources;
  bool quiet = false, noWarnings = false;

  auto* build = app.add_subcommand("build", "compile the sources into the .bytes tables");
  build->add_option("SRC_DIR", src, "sources folder (tables/, chapters/) or the content folder")->required();
  build->add_option("OUT_DIR", out, "data folder to write (replaced as a whole)")->required();
  build->add_flag("--quiet", quiet, "print nothing but errors");

  auto* dump = app.add_subcommand("dump", "print the rows of one table file");
  dump->add_option("FILE", file, "a .bytes table file")->required();

  auto* decompile = app.add_subcommand("decompile", "turn a data folder back into sources");
  decompile->add_option("DATA_DIR", data, "data folder")->required();
  decompile->add_option("SRC_DIR", src, "sources folder to write")->required();

  auto* lint = app.add_subcommand("lint", "check a story (sources folder or data folder)");
  lint->add_option("PATH", path, "sources folder, content folder or data folder")->required();
  lint->add_option("--resources", resources, "the Resources folder to check pictures, sounds and clips against");
  lint->add_flag("--no-warnings", noWarnings, "print errors only");
  lint->add_flag("--quiet", quiet, "no summary when there is no error");

  CLI11_PARSE(app, argc, argv);
  try {
    if (*build) return Build(src, out, quiet);
    if (*dump) return DumpTable(file, std::cout, std::cerr) ? 0 : 1;
    if (*decompile) return Decompile(data, src);
    if (*lint) return LintCommand(path, resources, !noWarnings, quiet);
  } catch (const SourceError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "story: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
