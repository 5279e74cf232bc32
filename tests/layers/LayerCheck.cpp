/*
 * Checks source files against a table of layers, finds calls of ResetForTests outside test code,
 * and looks for cycles in a dependency graph given as text. ParseTable turns the table text into a
 * Table that already holds everything a layer can reach. CheckTree then reads each source file and
 * hands it to CheckFile, which resolves the quoted includes and asks LayerOf and Allows about
 * them. Faults come back as "path:line: message" strings, and an empty list means none were found.
 * Nothing is kept between calls.
 */
#include "layers/LayerCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace layers {
namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Also strips '\r', so text with Windows line ends gives the same result. Blank text returns
// early, because the substr below needs a first character to start from.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsSource(const std::filesystem::path& path) {
  static const std::set<std::string> kinds = {".h", ".hpp", ".cpp", ".cc", ".c", ".inc"};
  return kinds.count(path.extension().string()) > 0;
}

// The error_code form returns false for a path that cannot be examined, where the other form would
// throw. The signature fits the exists parameter of CheckFile.
bool FileExists(const std::string& root, const std::string& relative) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(root) / relative, error);
}

// Works on the text alone and never touches the disk: "src/ui/../scene/A.h" becomes
// "src/scene/A.h". Without this, an include with ".." would be matched against the wrong prefix.
std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().generic_string(); }

}  // namespace

const Layer* Table::LayerOf(const std::string& path) const {
  const Layer* best = nullptr;
  size_t bestLength = 0;
  for (const Layer& layer : layers)
    for (const std::string& prefix : layer.holds)
      if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() > bestLength) {
        best = &layer;
        bestLength = prefix.size();
      }
  return best;
}

// A layer may always include itself. Otherwise the answer comes from reach, which ParseTable has
// filled with indirect uses too, so no walk is needed here. An unknown layer reaches nothing.
bool Table::Allows(const std::string& from, const std::string& to) const {
  if (from == to) return true;
  auto found = reach.find(from);
  return found != reach.end() && std::find(found->second.begin(), found->second.end(), to) != found->second.end();
}

// Reads one layer per line and goes on after a bad one, so a single run reports as many errors as
// it can. The table is returned only if this call added no errors.
std::optional<Table> ParseTable(const std::string& text, const std::string& fileName, std::vector<std::string>& errors) {
  Table table;
  std::istringstream in(text);
  std::map<std::string, std::string> prefixOwner;
  int lineNumber = 0;
  // The caller's list may already hold errors from elsewhere, so only growth counts as failure.
  const size_t errorsBefore = errors.size();
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
    // Comments go first, so a '|' inside one is not taken for a column.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = Trim(line);
    if (line.empty()) continue;
    // name | prefixes | uses
    const size_t bar1 = line.find('|');
    // A missing first bar is passed on as npos, so the one test below covers both bars.
    const size_t bar2 = bar1 == std::string::npos ? bar1 : line.find('|', bar1 + 1);
    if (bar2 == std::string::npos) {
      errors.push_back(where + "expected \"name | folders | layers it uses\"");
      continue;
    }
    Layer layer;
    const std::vector<std::string> name = Words(line.substr(0, bar1));
    if (name.size() != 1) {
      errors.push_back(where + "a layer has one name");
      continue;
    }
    layer.name = name[0];
    layer.holds = Words(line.substr(bar1 + 1, bar2 - bar1 - 1));
    layer.uses = Words(line.substr(bar2 + 1));
    // Each accepted layer has an entry in reach, even one that uses nothing, so the map also
    // serves as the list of names seen.
    if (table.reach.count(layer.name)) {
      errors.push_back(where + "layer " + layer.name + " is written twice");
      continue;
    }
    for (const std::string& prefix : layer.holds) {
      // emplace keeps the first owner, which is the one the message names.
      auto [it, fresh] = prefixOwner.emplace(prefix, layer.name);
      if (!fresh) errors.push_back(where + prefix + " is held by " + it->second + " already");
    }
    std::vector<std::string> reach;
    for (const std::string& use : layer.uses) {
      // Only layers from earlier lines are found here, so a layer cannot use itself or a later
      // one, and the table cannot contain a cycle. It also means that the reach being copied is
      // already complete.
      auto below = table.reach.find(use);
      if (below == table.reach.end()) {
        errors.push_back(where + layer.name + " uses " + use + ", which is not a layer written above this line");
        continue;
      }
      reach.push_back(use);
      // If scene uses base and ui uses only scene, ui gets scene plus scene's own reach, so it may
      // include base as well.
      reach.insert(reach.end(), below->second.begin(), below->second.end());
    }
    // Two used layers often share a lower one. unique drops only neighbours that are equal, so the
    // sort has to come first.
    std::sort(reach.begin(), reach.end());
    reach.erase(std::unique(reach.begin(), reach.end()), reach.end());
    // The name is still needed as the key here, so this comes before the layer is moved away.
    table.reach[layer.name] = std::move(reach);
    table.layers.push_back(std::move(layer));
  }
  if (errors.size() != errorsBefore) return std::nullopt;
  return table;
}

// Looks at one file's text. path and the resolved targets are relative to root, and exists is
// passed in, so the check itself does not depend on the disk. Files outside every layer get a
// single fault and their includes are not read.
std::vector<std::string> CheckFile(const Table& table, const std::string& path, const std::string& text,
                                   const std::vector<std::string>& includeRoots,
                                   bool (*exists)(const std::string& root, const std::string& relative),
                                   const std::string& root) {
  std::vector<std::string> faults;
  const Layer* from = table.LayerOf(path);
  if (!from) {
    faults.push_back(path + ":1: no layer of the table holds this file");
    return faults;
  }
  const std::string folder = std::filesystem::path(path).parent_path().generic_string();
  std::istringstream in(text);
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    // Spaces are allowed before and after the '#', as the preprocessor allows them.
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] != '#') continue;
    const size_t word = line.find_first_not_of(" \t", start + 1);
    if (word == std::string::npos || line.compare(word, 7, "include") != 0) continue;
    const size_t open = line.find('"', word + 7);
    if (open == std::string::npos) continue;  // <system> headers are outside the table
    const size_t close = line.find('"', open + 1);
    if (close == std::string::npos) continue;
    const std::string name = line.substr(open + 1, close - open - 1);
    std::string target;
    // The file's own folder is tried before the include roots, as compilers do for quoted names.
    // After that the first root that has the file wins, so the order of includeRoots matters.
    if (exists(root, Normal(folder + "/" + name))) {
      target = Normal(folder + "/" + name);
    } else {
      for (const std::string& includeRoot : includeRoots)
        if (exists(root, Normal(includeRoot + "/" + name))) {
          target = Normal(includeRoot + "/" + name);
          break;
        }
    }
    if (target.empty()) continue;  // made by the build, or a compile error of its own
    // The layer is judged by the resolved path, not by the name as written, so a relative include
    // cannot pass for another layer.
    const Layer* to = table.LayerOf(target);
    const std::string at = path + ":" + std::to_string(lineNumber) + ": ";
    if (!to) {
      faults.push_back(at + "includes \"" + name + "\" (" + target + "), which no layer holds");
    } else if (!table.Allows(from->name, to->name)) {
      faults.push_back(at + from->name + " may not include " + to->name + " (\"" + name + "\")");
    }
  }
  return faults;
}

// Works line by line on the layout of the code, without parsing it. An indented call below
// "TEST_F(WidgetsTest, A) {" passes, while the same call below "void Game::Start() {" is reported.
std::vector<std::string> TestOnlyResetCalls(const std::string& path, const std::string& text) {
  std::vector<std::string> faults;
  std::istringstream in(text);
  std::string context;  // the first line of the top-level definition the line is in
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.rfind("//", 0) == 0) continue;
    // Only a line that starts in the first column opens a new context. Closing braces and
    // preprocessor lines do not, so an #if inside a function leaves its context in place.
    if (line[0] != ' ' && line[0] != '\t' && line[0] != '}' && line[0] != '#') context = line;
    const size_t at = line.find("ResetForTests(");
    if (at == std::string::npos) continue;
    if (line.substr(0, at).find("void ") != std::string::npos) continue;  // its declaration or definition
    if (context.find("Test") != std::string::npos) continue;
    faults.push_back(path + ":" + std::to_string(number) + ": " + trimmed);
  }
  return faults;
}

namespace {
// Folders that do not exist are skipped. Paths come back relative to root with forward slashes,
// the form the table's prefixes are compared with.
std::vector<std::string> SourcesUnder(const std::string& root, const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    std::error_code error;
    if (!fs::is_directory(fs::path(root) / folder, error)) continue;
    for (auto it = fs::recursive_directory_iterator(fs::path(root) / folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
      if (it->is_regular_file() && IsSource(it->path()))
        files.push_back(fs::relative(it->path(), root).generic_string());
  }
  // Directory order is not specified, so sorting keeps the reports in the same order from run to
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// Binary mode keeps the bytes as they are, including '\r'. A file that cannot be opened reads as
// empty text.
std::string ReadFile(const std::string& root, const std::string& file) {
  std::ifstream in(std::filesystem::path(root) / file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

std::vector<std::string> TestOnlyResetCallsInTree(const std::string& root, const std::vector<std::string>& folders) {
  std::vector<std::string> faults;
  for (const std::string& file : SourcesUnder(root, folders)) {
    std::vector<std::string> found = TestOnlyResetCalls(file, ReadFile(root, file));
    faults.insert(faults.end(), found.begin(), found.end());
  }
  return faults;
}

std::vector<std::string> CheckTree(const Table& table, const std::string& root, const std::vector<std::string>& folders) {
  std::vector<std::string> faults;
  for (const std::string& file : SourcesUnder(root, folders)) {
    // Headers are found from src/ (every library's include folder) and tests/ (the shared test helpers).
    std::vector<std::string> found = CheckFile(table, file, ReadFile(root, file), {"src", "tests"}, FileExists, root);
    faults.insert(faults.end(), found.begin(), found.end());
  }
  return faults;
}

// Reads lines of the form "node: dep; dep" and searches depth first. Names that do not start with
// prefix are left out, as are edges from a node to itself. Returns the first cycle, such as "a ->
// b -> a", or an empty string.
std::string FindCycle(const std::string& graphText, const std::string& prefix) {
  std::map<std::string, std::vector<std::string>> edges;
  std::istringstream in(graphText);
  for (std::string line; std::getline(in, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string from = Trim(line.substr(0, colon));
    if (from.compare(0, prefix.size(), prefix) != 0) continue;
    std::string deps = line.substr(colon + 1);
    std::replace(deps.begin(), deps.end(), ';', ' ');
    // Several lines for the same node add to one list.
    auto& list = edges[from];
    for (const std::string& dep : Words(deps))
      if (dep.compare(0, prefix.size(), prefix) == 0 && dep != from) list.push_back(dep);
  }
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::string cycle;
  // A std::function, because the lambda has to call itself by name.
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    // For a dependency with no line of its own this adds an empty entry to edges, while the loop
    // at the bottom is walking the same map. That works because inserting into a std::map leaves
    // iterators and references valid; an unordered_map would not do.
    for (const std::string& next : edges[node]) {
      if (state[next] == 1) {
        // The path may begin before the cycle does: with a, b, c on it and an edge from c to b,
        // the result is "b -> c -> b", without a.
        auto start = std::find(path.begin(), path.end(), next);
        for (auto it = start; it != path.end(); ++it) cycle += *it + " -> ";
        cycle += next;
        return true;
      }
      if (state[next] == 0 && visit(next)) return true;
    }
    path.pop_back();
    // Marked as done, so a node reached again by another way is not searched twice.
    state[node] = 2;
    return false;
  };
  // Every node is tried as a start, since the graph may have separate parts. The map is in name
  // order, so the same text gives the same cycle.
  for (const auto& [node, _] : edges)
    if (state[node] == 0 && visit(node)) return cycle;
  return {};
}

}  // namespace layers
