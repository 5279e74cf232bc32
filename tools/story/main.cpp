// story: compiles, decompiles, dumps and lints the game's story tables.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "Commands.h"
#include "Coverage.h"
#include "Dump.h"
#include "Flags.h"
#include "FontCoverage.h"
#include "TextFit.h"
#include "Generate.h"
#include "Stats.h"
#include "StoryMap.h"
#include "Translation.h"
#include "Tsv.h"
#include "config/VersionInfo.h"
#include "engine/base/Log.h"

using namespace story;

namespace {
// Exit statuses: success, findings or a failed command, a bad command line.
constexpr int kOk = 0, kFailed = 1, kUsage = 2;
}  // namespace

// Runs one subcommand per call. The options are first bound to local variables, then the first
// word is checked against the registered names, then the parser fills the variables, and last the
// chosen subcommand's function runs on them. CLI11 writes through references, so every bound
// variable has to be declared before its option and outlive the parse. A bad command line returns
// 2 before any command has started, while a command that fails or throws returns 1.
int main(int argc, char** argv) {
  engine::SetConsoleLogging(false);
  CLI::App app{"story: the content tool of Threadlight (build, dump, decompile, lint)"};
  // Exactly one subcommand is required. The dispatch further down relies on this, since it tests
  // them one after another into a single status.
  app.require_subcommand(1);
  app.set_version_flag("--version", "story " + CoreSystem::VersionInfo::VersionText());

  std::string src, out, file, data, path, resources;
  bool quiet = false, noWarnings = false;

  auto* build = app.add_subcommand("build", "compile the sources into the .bytes tables");
  build->add_option("SRC_DIR", src, "sources folder (tables/, chapters/) or the content folder")->required();
  build->add_option("OUT_DIR", out, "data folder to write (replaced as a whole)")->required();
  build->add_flag("--quiet", quiet, "print nothing but errors");
  BuildChecks checks;
  build->add_option("--resources", checks.resources, "also check pictures, sounds and clips against this Resources folder");
  build->add_flag("--allow-errors", checks.allowErrors, "write the tables even when lint finds errors (they are printed)");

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

  // The parser writes straight into the fields, and an option left out keeps whatever value the
  // struct was constructed with. The checks, coverage and generate structs are filled the same
  // way.
  MapOptions map;
  auto* mapCmd = app.add_subcommand("map", "draw a chapter's row graph into a PNG");
  mapCmd->add_option("PATH", map.path, "sources folder, content folder or data folder")->required();
  mapCmd->add_option("OUT", map.out, "PNG to write")->required();
  mapCmd->add_option("--chapter", map.chapter, "chapter number")->required();
  mapCmd->add_option("--resources", map.resources, "the Resources folder (fonts)");
  mapCmd->add_flag("--horizontal", map.horizontal, "depth groups as columns (default: rows, top to bottom)");
  mapCmd->add_option("--scale", map.scale, "output pixels per layout unit (default 0.5)");

  bool json = false;
  auto* statsCmd = app.add_subcommand("stats", "words, rows and reading time per chapter, speaker and language");
  statsCmd->add_option("PATH", path, "sources folder, content folder or data folder")->required();
  statsCmd->add_flag("--json", json, "JSON instead of Markdown");

  // Zero stands for "no row asked for": the dispatch turns it into an empty optional, so --at 0
  // acts the same as leaving the option out.
  int flagsAt = 0;
  auto* flagsCmd = app.add_subcommand("flags", "event flags and stats over the chapter graphs: unused, unset, never-true conditions");
  flagsCmd->add_option("PATH", path, "sources folder, content folder or data folder")->required();
  flagsCmd->add_option("--at", flagsAt, "also print what may hold on arrival at this row");

  // Export and import share these. Without --story the relative folder "content" is used, so the
  // result depends on the working directory. The language is required for export but may still be
  // empty when it reaches ImportTranslation.
  std::string storyDir = "content", language, poFile;
  auto* exportCmd = app.add_subcommand("export-translation", "write one language's texts as a PO file");
  exportCmd->add_option("--lang", language, "the language column (eng, cns, jpn, ...)")->required();
  exportCmd->add_option("--story", storyDir, "sources folder, content folder or data folder (default: content)");
  exportCmd->add_option("OUT", poFile, "the PO file to write")->required();
  auto* importCmd = app.add_subcommand("import-translation", "take a PO file's translations into the sources");
  importCmd->add_option("--lang", language, "the language column (default: the PO file's X-Threadlight-Column)");
  importCmd->add_option("--story", storyDir, "sources folder or content folder (default: content)");
  importCmd->add_option("PO", poFile, "the PO file to read")->required();

  CoverageOptions coverage;
  bool coverageJson = false;
  auto* coverageCmd = app.add_subcommand("coverage", "play the story with random replies: rows, choices, replies and outcomes reached and never reached");
  coverageCmd->add_option("PATH", path, "sources folder, content folder or data folder")->required();
  // Range includes both ends and is tested during the parse, so --seeds 0 ends with status 2 and
  // no playthrough starts.
  coverageCmd->add_option("--seeds", coverage.seeds, "playthroughs, one per seed (default 100)")->check(CLI::Range(1, 100000000));
  coverageCmd->add_option("--first-seed", coverage.firstSeed, "the first seed (default 1)");
  coverageCmd->add_option("--rounds", coverage.rounds, "endings per playthrough: after one it plays on as a player replaying (default 1)")
      ->check(CLI::Range(1, 100));
  coverageCmd->add_flag("--json", coverageJson, "JSON instead of Markdown");

  GenerateOptions generate;
  auto* generateCmd = app.add_subcommand("generate", "write a sample chapter drawn from a seed");
  generateCmd->add_option("OUT_DIR", generate.out, "the story's sources folder (chapters/chapter<N>.tsv is written)")
      ->required();
  generateCmd->add_option("--chapter", generate.chapter, "chapter number (1 to 16, or 99)");
  generateCmd->add_option("--rows", generate.rows, "about this many rows")->check(CLI::Range(8, 100000));
  generateCmd->add_option("--seed", generate.seed, "the seed");
  generateCmd->add_option("--story", generate.story, "where the shared tables are read (default OUT_DIR)");

  // A first word that names no subcommand would otherwise read as a stray argument.
  if (argc > 1 && argv[1][0] != '-') {
    // Reached only when the first argument does not start with a dash, so --help and --version go
    // on to the parser. An empty first argument does come here, matches no name and is reported as
    // unknown.
    std::string word = argv[1];
    bool known = false;
    // The empty filter makes CLI11 return all registered subcommands; without an argument it would
    // return only the parsed ones, and none are parsed yet.
    for (const CLI::App* sub : app.get_subcommands({})) known = known || sub->get_name() == word;
    if (!known) {
      std::cerr << "story: unknown subcommand \"" << word << "\" (build, dump, decompile, lint, map, generate, stats, flags, coverage, export-translation or import-translation; see story --help)\n";
      return kUsage;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    // Success derives from ParseError in CLI11, so its handler has to come first, or --help would
    // be reported as an error with status 2. The exit call prints the help or version text.
    app.exit(e);
    return kOk;
  } catch (const CLI::ParseError& e) {
    std::cerr << "story: " << e.what() << "\n";
    // The usage line is added only when no subcommand was recognised; "story build" without its
    // folders gets just the parser's message. A new subcommand has to be added to this condition
    // and to both lists of names in the messages.
    if (!app.got_subcommand(build) && !app.got_subcommand(dump) && !app.got_subcommand(decompile) &&
        !app.got_subcommand(lint) && !app.got_subcommand(mapCmd) && !app.got_subcommand(generateCmd) &&
        !app.got_subcommand(statsCmd) && !app.got_subcommand(flagsCmd) && !app.got_subcommand(exportCmd) &&
        !app.got_subcommand(importCmd) && !app.got_subcommand(coverageCmd))
      std::cerr << "usage: story build|dump|decompile|lint|map|generate|stats|flags|coverage|export-translation|import-translation ... (see story --help)\n";
    return kUsage;
  }
  try {
    int status = kOk;
    // A subcommand converts to true once it has been parsed, so one of these tests at most changes
    // the status.
    if (*build) status = Build(src, out, quiet, checks);
    // DumpTable reports success as a bool, unlike the other commands, so it is mapped to a status
    // here.
    if (*dump) status = DumpTable(file, std::cout, std::cerr) ? kOk : kFailed;
    if (*decompile) status = Decompile(data, src);
    if (*mapCmd) status = MapCommand(map);
    if (*generateCmd) status = GenerateCommand(generate);
    if (*statsCmd) status = StatsCommand(path, json, std::cout);
    if (*exportCmd) status = ExportTranslation(storyDir, language, poFile, std::cerr);
    if (*importCmd) status = ImportTranslation(storyDir, poFile, language, std::cerr);
    if (*coverageCmd) status = CoverageCommand(path, coverage, coverageJson, std::cout);
    if (*flagsCmd) status = FlagsCommand(path, flagsAt ? std::optional<int>(flagsAt) : std::nullopt, std::cout);
    if (*lint)
      status = LintCommand(path, resources, !noWarnings, quiet, [](const Story& story, const Resources& found) {
        // Joins two checks over the same resources root into one list, with the font coverage
        // findings ahead of the text fit ones.
        std::vector<Finding> findings = CheckFontCoverage(story, found.root);
        std::vector<Finding> fit = CheckTextFit(story, found.root);
        findings.insert(findings.end(), fit.begin(), fit.end());
        return findings;
      });
    // Any nonzero status becomes 1, so a command returning 2 is not mistaken for a bad command
    // line.
    return status == kOk ? kOk : kFailed;
  } catch (const SourceError& e) {
    // SourceError is also a std::exception, so it must be caught before the general handler. Its
    // text is printed without the "story: " prefix that other errors get.
    std::cerr << e.what() << "\n";
    return kFailed;
  } catch (const std::exception& e) {
    std::cerr << "story: " << e.what() << "\n";
    return kFailed;
  }
}
