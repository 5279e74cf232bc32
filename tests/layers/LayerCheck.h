#pragma once
// Holds every `#include "..."` of the tree to the layer table (cmake/Layers.txt) and the game libraries'
// link graph to having no cycle. Plain functions over text, so the tests can feed them made-up trees.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace layers {

struct Layer {
  std::string name;
  std::vector<std::string> holds;  // path prefixes from the tree's root ("src/chat/", "src/data/TableLoad")
  std::vector<std::string> uses;   // the layers it builds on, as written
};

struct Table {
  std::vector<Layer> layers;  // in the order written, from the bottom up
  // The layer of a file by its longest matching prefix; null when no layer holds it.
  const Layer* LayerOf(const std::string& path) const;
  // Whether layer `from` may include a file of layer `to`: itself, what it uses, and what those use.
  bool Allows(const std::string& from, const std::string& to) const;
  std::map<std::string, std::vector<std::string>> reach;  // filled by ParseTable
};

// Reads the table's text; errors (a line that does not parse, a use of a layer not written below it,
// two layers holding one prefix) name the line.
std::optional<Table> ParseTable(const std::string& text, const std::string& fileName, std::vector<std::string>& errors);

// One file's quoted includes checked against the table. `path` is relative to the tree's root; an include
// is found beside the file, then under each of `includeRoots` (relative to the root) in `exists`. Each
// fault is "path:line: <message>".
std::vector<std::string> CheckFile(const Table& table, const std::string& path, const std::string& text,
                                   const std::vector<std::string>& includeRoots,
                                   bool (*exists)(const std::string& root, const std::string& relative),
                                   const std::string& root);

// Every source file under the root's folders `folders` (those missing are skipped) checked; files no layer
// holds are faults too.
std::vector<std::string> CheckTree(const Table& table, const std::string& root, const std::vector<std::string>& folders);

// Calls of a test-only reset (`X::ResetForTests(...)`) in one file of the program, outside a test-only
// reset or test helper of its own (a top-level definition or class whose first line names "Test"): tests
// reset the game, the program never does. Each fault is "path:line: <the line>".
std::vector<std::string> TestOnlyResetCalls(const std::string& path, const std::string& text);
// The same over every source file under the root's folders.
std::vector<std::string> TestOnlyResetCallsInTree(const std::string& root, const std::vector<std::string>& folders);

// A cycle in a link graph ("target: dep dep ..." lines; only names starting with `prefix` count), as
// "a -> b -> a"; empty when there is none.
std::string FindCycle(const std::string& graphText, const std::string& prefix);

}  // namespace layers
