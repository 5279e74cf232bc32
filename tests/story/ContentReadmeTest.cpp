// The writers' guide (content/README.md) points only at files and folders that exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "StoryFixture.h"

using namespace story_test;
namespace fs = std::filesystem;

namespace {

// A word inside `...` that reads as a path: a folder ("art/ui/UI/") or a file with one of the extensions
// the guide talks about. Patterns (<Table>, build*/, a|b), sprite names (Images/bg_rooftop) and examples
// outside the repository (/tmp/src/) are not paths.
bool LooksLikePath(const std::string& word) {
  if (word.find('/') == std::string::npos || word[0] == '/' || word.find_first_of("<>{}|*") != std::string::npos) return false;
  if (word.back() == '/') return true;
  for (const char* ext : {".md", ".json", ".sh", ".svg", ".tsv", ".png", ".ogg", ".cpp", ".txt"}) {
    if (fs::path(word).extension() == ext) return true;
  }
  return false;
}

TEST(ContentReadme, EveryFileItPointsToExists) {
  const fs::path root = TL_SOURCE_DIR;
  const std::string text = ReadFile(root / "content/README.md");
  ASSERT_FALSE(text.empty());
  std::vector<std::string> missing;
  size_t checked = 0;
  for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 1)) {
    size_t close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    std::istringstream words(text.substr(open + 1, close - open - 1));
    for (std::string word; words >> word;) {
      if (!LooksLikePath(word)) continue;
      ++checked;
      // Paths are written from content/, from the repository, from the story's sources, inside the
      // resources folder, or as the atlas folders pictures are drawn in.
      bool found = false;
      for (const fs::path& base : {root / "content", root, root / "content/story", root / "content/resources", root / "content/art/story"}) {
        found = found || fs::exists(base / word);
      }
      if (!found) missing.push_back(word);
    }
    open = close;
  }
  EXPECT_GT(checked, 5u);
  EXPECT_TRUE(missing.empty()) << "content/README.md points at missing paths: " << ::testing::PrintToString(missing);
}

}  // namespace
