// Play as you write: the game watches a story's sources, and a change shows up in the running game within a
// second (the chapter reloaded, play going on at its row with the transcript on screen); a build error shows
// as a banner with file:line while the game keeps the last good tables; a row that is gone sends play to
// the newest row of the transcript the story still has.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/StoryWatch.h"
#include "engine/ui/Text.h"

namespace core_test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Every occurrence of `from` in the file becomes `to`; false when there is none.
bool Replace(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = ReadAll(path);
  bool any = false;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    any = true;
  }
  WriteAll(path, text);
  return any;
}

bool Shown(const std::string& part) {
  for (engine::Text* text : engine::Scene::FindObjectsOfType<engine::Text>())
    if (text->Owner()->ActiveInHierarchy() && text->GetText().find(part) != std::string::npos) return true;
  return false;
}

std::vector<int> Ids(const std::vector<vask::data::SavedChatData>& list) {
  std::vector<int> ids;
  for (const auto& entry : list) ids.push_back(entry.id);
  return ids;
}

class StoryWatchTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    sources_ = fs::path(folder_) / "story";
    fs::copy(fs::path(TL_SOURCE_DIR) / "content/story", sources_, fs::copy_options::recursive);
    chapter1_ = sources_ / "chapters/chapter1.tsv";
  }
  core::StoryWatch* Watch() {
    auto* watch = canvas_->AddComponent<core::StoryWatch>();
    core::StoryWatch::Options options;
    options.sources = sources_.string();
    options.storyTool = BuildDir() + "/bin/story";
    options.waitForBuild = true;
    EXPECT_FALSE(watch->Configure(options).empty()) << watch->BannerText();
    return watch;
  }
  fs::path sources_, chapter1_;
};

TEST_F(StoryWatchTest, AnEditShowsUpInTheRunningGameAndABrokenBuildKeepsTheLastGoodTables) {
  LoadMain();
  core::StoryWatch* watch = Watch();
  const std::string firstTables = watch->TableFolder();
  EXPECT_EQ(TableLoad::DATA_PATH().rfind(firstTables, 0), 0u) << "the game reads the tables built from the sources";
  ASSERT_TRUE(BootToTitle());
  ASSERT_TRUE(EnterGame());
  ASSERT_TRUE(StepUntil([this] {
    const auto ids = Ids(chat_->SaveChatDataList());
    return std::find(ids.begin(), ids.end(), 10000140) != ids.end();
  }, 20.0));

  // A message already on screen, edited in every language.
  const std::vector<int> before = Ids(chat_->SaveChatDataList());
  const int at = DataManager::Id();
  ASSERT_TRUE(Replace(chapter1_, "헉 새 이웃이다!!\tomg a new neighbour!!\t哇，新邻居！！",
                      "EDITED 이웃\tEDITED neighbour\tEDITED 邻居"));
  ASSERT_TRUE(StepUntil([] { return Shown("EDITED"); }, 1.0)) << "the edit is on screen within a second";
  EXPECT_EQ(watch->Reloads(), 1);
  EXPECT_NE(watch->TableFolder(), firstTables);
  EXPECT_TRUE(watch->BannerText().empty());
  // Play went on where it was, with the transcript it showed.
  const std::vector<int> after = Ids(chat_->SaveChatDataList());
  ASSERT_GE(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  EXPECT_GE(DataManager::Id(), at);

  // A mistake: the banner names the place; the game plays on with the tables it has.
  const std::string good = watch->TableFolder();
  ASSERT_TRUE(Replace(chapter1_, "10000140\tLeft\tNormalDialog\t", "10000140\tLeft\tNormalDialogg\t"));
  ASSERT_TRUE(StepUntil([watch] { return !watch->BannerText().empty(); }, 1.0));
  EXPECT_EQ(watch->BannerText().rfind("Story build failed: chapters/chapter1.tsv:7:15: type: expected one of ", 0), 0u)
      << watch->BannerText();
  EXPECT_TRUE(Shown("Story build failed: chapters/chapter1.tsv:7:15"));
  EXPECT_EQ(watch->TableFolder(), good);
  EXPECT_EQ(watch->Reloads(), 1);
  EXPECT_TRUE(Table::ChatData().ContainsKey(10000140));
  EXPECT_TRUE(Shown("EDITED"));

  // Mended, the banner goes and the next edit lands as before.
  ASSERT_TRUE(Replace(chapter1_, "NormalDialogg", "NormalDialog"));
  ASSERT_TRUE(StepUntil([watch] { return watch->Reloads() == 2; }, 1.0));
  EXPECT_TRUE(watch->BannerText().empty());
  EXPECT_FALSE(Shown("Story build failed"));
}

TEST_F(StoryWatchTest, ARowThatIsGoneSendsPlayToARowTheStoryStillHas) {
  LoadMain();
  core::StoryWatch* watch = Watch();
  ASSERT_TRUE(BootToTitle());
  ASSERT_TRUE(EnterGame());
  // The first choice waits for the player.
  ASSERT_TRUE(StepUntil([] { return DataManager::Id() == 10000240; }, 60.0));
  StepSeconds(0.5);
  ASSERT_TRUE(Replace(chapter1_, "10000240", "10000245"));  // renumbered, with the link to it
  ASSERT_TRUE(StepUntil([watch] { return watch->Reloads() == 1; }, 1.0)) << watch->BannerText();
  EXPECT_TRUE(watch->BannerText().empty());
  // The newest row of the transcript the story still has: the message before the choice, shown again.
  EXPECT_EQ(DataManager::Id(), 10000230);
  for (const auto& entry : chat_->SaveChatDataList()) EXPECT_TRUE(Table::ChatData().ContainsKey(entry.id)) << entry.id;
  // Play goes on from there: the renumbered choice comes up.
  EXPECT_TRUE(StepUntil([] { return DataManager::Id() == 10000245; }, 60.0));
}

}  // namespace
}  // namespace core_test
