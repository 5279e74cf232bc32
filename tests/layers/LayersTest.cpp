// The layer table holds for the whole tree, the game libraries link without a cycle, and the checker itself
// finds what it should on made-up trees (a wrong include, a file no layer holds, a cycle).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "layers/LayerCheck.h"

namespace {

// A file that cannot be opened gives an empty string and no error of its own, so a caller has to
// check the content before trusting a result drawn from it.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const kTablePath = TL_SOURCE_DIR "/cmake/Layers.txt";

// Parse errors become test failures here without ending the test, and a table that could not be
// read comes back empty. A caller must therefore assert that it has layers before using it.
layers::Table TreeTable() {
  std::vector<std::string> errors;
  auto table = layers::ParseTable(Read(kTablePath), "cmake/Layers.txt", errors);
  for (const std::string& error : errors) ADD_FAILURE() << error;
  return table.value_or(layers::Table{});
}

TEST(LayersTest, EveryIncludeOfTheTreeIsOneTheTableAllows) {
  const layers::Table table = TreeTable();
  // With an empty table no file would have a layer, and the real parse error would drown in one
  // fault per file.
  ASSERT_FALSE(table.layers.empty());
  const std::vector<std::string> faults =
      layers::CheckTree(table, TL_SOURCE_DIR, {"src", "tools", "server", "tests", "bench", "fuzz"});
  std::string all;
  for (const std::string& fault : faults) all += fault + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " include(s) against cmake/Layers.txt:\n" << all;
}

TEST(LayersTest, TheGameLibrariesLinkWithoutACycle) {
  const std::string graph = Read(TL_BUILD_DIR "/layers/targets.txt");
  // Text without edges has no cycle either, so a missing or empty graph file would pass the check
  // below. Finding one known target first rules that out.
  ASSERT_NE(graph.find("tl_chat:"), std::string::npos) << "the build wrote no link graph";
  EXPECT_EQ(layers::FindCycle(graph, "tl_"), "");
}

TEST(LayersTest, TheProgramCallsNoTestOnlyReset) {
  // The folders are fewer than in the include check: tests, bench and fuzz are left out because
  // resetting the game is legitimate there.
  const std::vector<std::string> faults = layers::TestOnlyResetCallsInTree(TL_SOURCE_DIR, {"src", "tools", "server"});
  std::string all;
  for (const std::string& fault : faults) all += fault + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

// ---- The checker on made-up trees ----

std::set<std::string>& FakeFiles() {
  // CheckFile takes a plain function pointer, which cannot carry captured state, so the made-up
  // tree lives in this static. A test assigns the whole set before it checks anything.
  static std::set<std::string> files;
  return files;
}
// The root is ignored and the path compared letter for letter. "../../core/AppMain.h" seen from
// src/chat/cells/ is therefore found only once it has been reduced to "src/core/AppMain.h".
bool FakeExists(const std::string&, const std::string& relative) { return FakeFiles().count(relative) > 0; }

TEST(LayerCheckTest, AWrongIncludeIsNamedWithItsFileAndLine) {
  std::vector<std::string> errors;
  auto table = layers::ParseTable(
      "base | src/base/ |\n"
      "chat | src/chat/ | base\n"
      "core | src/core/ | chat\n",
      "t.txt", errors);
  ASSERT_TRUE(table) << (errors.empty() ? "" : errors[0]);
  FakeFiles() = {"src/base/Log.h", "src/chat/Chat.h", "src/core/AppMain.h", "src/chat/cells/Cell.h"};
  struct Case {
    const char* path;
    const char* text;
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      {"src/chat/Chat.cpp", "#include \"chat/Chat.h\"\n#include <vector>\n#include \"base/Log.h\"\n", {}},
      {"src/chat/Chat.cpp", "#include \"chat/Chat.h\"\n\n  #  include \"core/AppMain.h\"\n",
       {"src/chat/Chat.cpp:3: chat may not include core (\"core/AppMain.h\")"}},
      // Found beside the file first.
      {"src/chat/cells/Cell.cpp", "#include \"Cell.h\"\n#include \"../../core/AppMain.h\"\n",
       {"src/chat/cells/Cell.cpp:2: chat may not include core (\"../../core/AppMain.h\")"}},
      // Through what a layer builds on: core reaches base through chat.
      {"src/core/AppMain.cpp", "#include \"base/Log.h\"\n#include \"chat/cells/Cell.h\"\n", {}},
      {"src/base/Log.cpp", "#include \"chat/Chat.h\" // no\n", {"src/base/Log.cpp:1: base may not include chat (\"chat/Chat.h\")"}},
      // What the build makes is not in the tree.
      {"src/chat/Chat.cpp", "#include \"chat/Generated.h\"\n", {}},
      {"src/new/Thing.cpp", "#include \"base/Log.h\"\n", {"src/new/Thing.cpp:1: no layer of the table holds this file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(layers::CheckFile(*table, c.path, c.text, {"src"}, FakeExists, "/"), c.faults);
  }
}

TEST(LayerCheckTest, ATableThatUsesALayerAboveItOrHoldsAFolderTwiceIsRefused) {
  struct Case {
    const char* text;
    std::string error;
  };
  // Each table breaks one rule. For a folder or a name written twice the error names the second
  // line, while a use of a later layer is reported on the line that uses it.
  const Case cases[] = {
      {"a | src/a/ | b\nb | src/b/ |\n", "t.txt:1: a uses b, which is not a layer written above this line"},
      {"a | src/a/ |\nb | src/a/ |\n", "t.txt:2: src/a/ is held by a already"},
      {"a | src/a/ |\na | src/b/ |\n", "t.txt:2: layer a is written twice"},
      {"a src/a/\n", "t.txt:1: expected \"name | folders | layers it uses\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(layers::ParseTable(c.text, "t.txt", errors)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    EXPECT_EQ(errors[0], c.error);
  }
}

TEST(LayerCheckTest, ATestOnlyResetIsAllowedOnlyInsideAResetOrATestHelper) {
  const std::string file =
      "void Sound::ResetForTests() {\n"        // 1: its definition
      "  Launcher::ResetForTests();\n"         // 2: inside a reset
      "}\n"
      "class SceneTestScope {\n"               // 4
      "  ~SceneTestScope() { Scene::ResetForTests(); }\n"  // 5: a test helper
      "};\n"
      "void App::Quit() {\n"                   // 7
      "  // Scene::ResetForTests(); was here\n"  // 8: a comment
      "  Scene::ResetForTests();\n"            // 9: the program resets
      "}\n"
      "  static void ResetForTests() { TearDown(); }\n";  // 11: a declaration
  EXPECT_EQ(layers::TestOnlyResetCalls("src/app/App.cpp", file),
            std::vector<std::string>{"src/app/App.cpp:9: Scene::ResetForTests();"});
}

TEST(LayerCheckTest, ACycleOfGameLibrariesIsSpelledOut) {
  // Dependencies are separated by semicolons, and Threads::Threads drops out for lack of the
  // prefix. The path is written from tl_a until tl_a comes round again.
  EXPECT_EQ(layers::FindCycle("tl_a: tl_b;Threads::Threads\ntl_b: tl_c\ntl_c: tl_a\n", "tl_"), "tl_a -> tl_b -> tl_c -> tl_a");
  // tl_c is reached twice, directly from tl_a and through tl_b. A shared dependency is no cycle,
  // so having met a target before is not enough to report one.
  EXPECT_EQ(layers::FindCycle("tl_a: tl_b;tl_c\ntl_b: tl_c\ntl_c: SDL2::SDL2\n", "tl_"), "");
  // Only the game's libraries count.
  EXPECT_EQ(layers::FindCycle("tl_a: x\nx: tl_a\n", "tl_"), "");
}

}  // namespace
