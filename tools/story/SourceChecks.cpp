/*
 * Counts the cells of each source row against its header, puts those findings ahead of Lint's, and
 * counts how many findings are errors. The files are loaded afresh because the finished story no
 * longer shows how many cells a row was given.
 */
#include "SourceChecks.h"

#include <algorithm>
#include <filesystem>

#include "Sources.h"
#include "Tsv.h"

namespace fs = std::filesystem;

namespace story {

std::vector<Finding> CheckCellCounts(const std::string& sourcesDir) {
  std::vector<Finding> findings;
  const fs::path root = SourcesRoot(sourcesDir);
  std::vector<fs::path> files;
  std::error_code ec;
  for (const char* sub : {"tables", "chapters"}) {
    if (!fs::is_directory(root / sub, ec)) continue;
    for (const auto& e : fs::directory_iterator(root / sub)) {
      if (e.path().extension() == ".tsv" && e.path().filename().string()[0] != '.') files.push_back(e.path());
    }
  }
  // Directory order is unspecified; sorting keeps the findings in the same order from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    TsvDocument doc = TsvDocument::Load(file.string());
    for (const TsvRow& row : doc.Rows()) {
      // Only short rows are reported: 5 cells under a header of 7 is an error.
      if (row.given >= doc.Header().size()) continue;
      findings.push_back({Finding::Level::Error, {doc.File(), row.line},
                          "row has " + std::to_string(row.given) + " of " + std::to_string(doc.Header().size()) +
                              " cells: a tab lost?"});
    }
  }
  return findings;
}

std::vector<Finding> LintSources(const std::string& sourcesDir, const Story& story, const Resources* resources) {
  std::vector<Finding> findings = CheckCellCounts(sourcesDir);
  auto more = Lint(story, resources);
  findings.insert(findings.end(), more.begin(), more.end());
  return findings;
}

size_t ErrorCount(const std::vector<Finding>& findings) {
  // Warnings are not counted, so a result of 0 can still go with findings.
  return static_cast<size_t>(std::count_if(findings.begin(), findings.end(),
                                           [](const Finding& f) { return f.level == Finding::Level::Error; }));
}

}  // namespace story
