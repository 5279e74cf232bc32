/*
 * Tests a store of typed preferences that is used through static calls, kept in memory and written
 * as JSON on Save. The fixture points it at a file in a temporary folder, and Restart resets it to
 * the same file, so the next lookup has to load what the last Save wrote. Values set but not saved
 * are lost across Restart. Later tests damage the file before a restart and check the values read,
 * the warning logged and the files left in the folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <limits>

#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Preferences.h"

using engine::Preferences;

namespace {

// The store is shared by the whole process, so values would leak from one test to the next without
// the reset on both sides of each test. `dir` is a member, so it exists before SetUp builds the
// path and still exists when TearDown runs.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { Preferences::ResetForTests(File()); }
  void TearDown() override { Preferences::ResetForTests(); }
  std::string File() const { return dir / "preferences.json"; }
  // What a new run of the game would see.
  void Restart() { Preferences::ResetForTests(File()); }

  TempDir dir;
};

}  // namespace

TEST_F(PreferencesTest, TypedValuesSurviveASaveAndARestart) {
  const std::string text = "한국어 简体 \"q\" \\ 😀";
  Preferences::SetInt("Language", 13);
  Preferences::SetInt("Min", std::numeric_limits<std::int32_t>::min());
  // The largest 64-bit value, 9223372036854775807, has no exact double. Read through a double it
  // would turn into 9223372036854775808, so it has to stay an integer in both directions.
  Preferences::SetInt64("RewardADCoolTime", std::numeric_limits<std::int64_t>::max());
  Preferences::SetFloat("BackgroundMusicVolume", 0.2f);
  Preferences::SetBool("TicketManagingAgreement", true);
  Preferences::SetString("Text", text);
  Preferences::SetString("Empty", "");
  ASSERT_TRUE(Preferences::Save());
  Restart();
  EXPECT_EQ(Preferences::GetInt("Language", -1), 13);
  EXPECT_EQ(Preferences::GetInt("Min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Preferences::GetInt64("RewardADCoolTime"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(Preferences::GetFloat("BackgroundMusicVolume"), 0.2f);
  EXPECT_TRUE(Preferences::GetBool("TicketManagingAgreement"));
  EXPECT_EQ(Preferences::GetString("Text"), text);
  EXPECT_TRUE(Preferences::HasKey("Empty"));
  // The fallback differs from the stored value, so an empty string treated as missing would show
  // up as x.
  EXPECT_EQ(Preferences::GetString("Empty", "x"), "");
}

TEST_F(PreferencesTest, MissingKeysAndOtherTypesGiveTheFallback) {
  EXPECT_EQ(Preferences::GetInt("Language", -1), -1);
  EXPECT_FALSE(Preferences::HasKey("Language"));
  Preferences::SetInt("Language", 1);
  EXPECT_EQ(Preferences::GetFloat("Language", 0.5f), 0.5f);
  EXPECT_EQ(Preferences::GetInt64("Language", 7), 7);
  EXPECT_EQ(Preferences::GetString("Language", "x"), "x");
  Preferences::SetString("Language", "now a string");
  EXPECT_EQ(Preferences::GetInt("Language", -1), -1) << "a set replaces the value and its type";
}

TEST_F(PreferencesTest, UnsavedValuesAreInMemoryOnly) {
  Preferences::SetInt("ClearCount", 1);
  ASSERT_TRUE(Preferences::Save());
  Preferences::SetInt("ClearCount", 2);
  Preferences::SetInt("Unsaved", 5);
  EXPECT_EQ(Preferences::GetInt("ClearCount"), 2);
  Restart();
  EXPECT_EQ(Preferences::GetInt("ClearCount"), 1);
  EXPECT_FALSE(Preferences::HasKey("Unsaved"));
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllTakeEffectOnSave) {
  Preferences::SetInt("a", 1);
  Preferences::SetInt("b", 2);
  ASSERT_TRUE(Preferences::Save());
  Preferences::DeleteKey("a");
  Preferences::DeleteKey("never");
  EXPECT_FALSE(Preferences::HasKey("a"));
  ASSERT_TRUE(Preferences::Save());
  Restart();
  EXPECT_FALSE(Preferences::HasKey("a"));
  EXPECT_EQ(Preferences::GetInt("b"), 2);
  Preferences::DeleteAll();
  EXPECT_FALSE(Preferences::HasKey("b"));
  ASSERT_TRUE(Preferences::Save());
  Restart();
  EXPECT_FALSE(Preferences::HasKey("b"));
}

TEST_F(PreferencesTest, SaveIsAtomicAndALeftoverTemporaryIsHarmless) {
  Preferences::SetInt("ChatAppearingSpeed", 3);
  ASSERT_TRUE(Preferences::Save());
  // A crash between writing the temporary and the rename leaves a half-written temporary behind.
  WriteBytes(File() + ".tmp999-0", {'{', '"', 'v'});
  Restart();
  EXPECT_EQ(Preferences::GetInt("ChatAppearingSpeed"), 3);
  Preferences::SetInt("ChatAppearingSpeed", 4);
  ASSERT_TRUE(Preferences::Save());
  Restart();
  EXPECT_EQ(Preferences::GetInt("ChatAppearingSpeed"), 4);
  // Counts by name: the planted .tmp999-0 accounts for one, and a temporary left by one of the
  // saves would make it more.
  int temporaries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    if (entry.path().filename().string().find(".tmp") != std::string::npos) ++temporaries;
  EXPECT_EQ(temporaries, 1) << "only the stranger's leftover; our own temporaries are renamed away";
}

TEST_F(PreferencesTest, ABrokenFileLoadsEmptyWithAWarning) {
  struct Case {
    const char* what;
    std::vector<char> bytes;
  } cases[] = {
      {"garbage", {'\x01', '\xff', 'x', '{'}},
      {"empty", {}},
      {"truncated", {'{', '"', 'v', 'a', 'l', 'u', 'e', 's', '"', ':', '{'}},
      {"array", {'[', '1', ']'}},
  };
  for (const auto& c : cases) {
    WriteBytes(File(), c.bytes);
    Restart();
    // The capture starts after Restart and still has to see the warning, so the file is loaded by
    // the first lookup and not by the reset. Moving HasKey above this line would lose the message.
    engine::LogCapture log;
    EXPECT_FALSE(Preferences::HasKey("Language")) << c.what;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "preferences")) << c.what;
    Preferences::SetInt("Language", 2);  // still usable, and a save mends the file
    ASSERT_TRUE(Preferences::Save()) << c.what;
    Restart();
    EXPECT_EQ(Preferences::GetInt("Language"), 2) << c.what;
  }
}

TEST_F(PreferencesTest, MalformedEntriesAreSkippedAndTheRestKept) {
  // Three of the five entries are unusable: 5000000000 exceeds the int maximum 2147483647, a
  // string stands where a bool is declared, and one has no type. That is the 3 in the expected
  // warning.
  const std::string text = R"({"version":1,"values":{
    "ok":{"type":"int","value":5},
    "tooBig":{"type":"int","value":5000000000},
    "wrongType":{"type":"bool","value":"yes"},
    "noType":{"value":1},
    "s":{"type":"string","value":"fine"}}})";
  WriteBytes(File(), std::vector<char>(text.begin(), text.end()));
  Restart();
  engine::LogCapture log;
  EXPECT_EQ(Preferences::GetInt("ok"), 5);
  EXPECT_EQ(Preferences::GetString("s"), "fine");
  EXPECT_FALSE(Preferences::HasKey("tooBig"));
  EXPECT_FALSE(Preferences::HasKey("wrongType"));
  EXPECT_FALSE(Preferences::HasKey("noType"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "skipped 3"));
}

TEST_F(PreferencesTest, TheFileLivesInTheDataFolder) {
  TempDir data;
  engine::SetDataFolder(data.path + "/nested");
  Preferences::ResetForTests();
  EXPECT_EQ(Preferences::FilePath(), data.path + "/nested/preferences.json");
  Preferences::SetBool("x", true);
  EXPECT_TRUE(Preferences::Save()) << "the folder is made when missing";
  EXPECT_TRUE(std::filesystem::exists(data.path + "/nested/preferences.json"));
  // The data folder is a global setting. The checks above are EXPECTs, which do not leave the
  // test, so this line runs even after a failure.
  engine::SetDataFolder("");
}

TEST_F(PreferencesTest, ABrokenFileIsKeptAsideAndTheBackupGenerationTakesOver) {
  Preferences::SetInt("UserTicketAmount", 50);
  ASSERT_TRUE(Preferences::Save());
  Preferences::SetInt("UserTicketAmount", 40);
  ASSERT_TRUE(Preferences::Save());  // the file of 50 is now the backup
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.bak1"));
  struct Case {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"flipped byte",
       [&] {
         auto bytes = ReadBytes(File());
         bytes[bytes.size() / 2] = '\x7f';
         WriteBytes(File(), bytes);
       }},
      {"cut short", [&] { std::filesystem::resize_file(File(), 9); }},
      {"a fifo", [&] {
         // Opening a fifo for reading blocks while it has no writer, so the load has to recognise
         // that this is no regular file instead of simply opening it.
         std::filesystem::remove(File());
         ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
       }},
      {"a folder", [&] {
         std::filesystem::remove(File());
         std::filesystem::create_directory(File());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Saves 40 a second time so that the file of 40 becomes the backup in place of the one of 50.
    // Without it the first case would recover 50.
    Preferences::SetInt("UserTicketAmount", 40);
    ASSERT_TRUE(Preferences::Save());
    c.damage();
    Restart();
    engine::LogCapture log;
    EXPECT_EQ(Preferences::GetInt("UserTicketAmount", -1), 40);  // from the backup generation
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "kept aside as " + File() + ".broken-"));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("preferences.json.broken-", 0) == 0) {
        ++aside;
        // The folder case leaves a directory aside, hence remove_all. Clearing it here keeps the
        // count at one for each case.
        std::filesystem::remove_all(entry.path());
      }
    }
    EXPECT_EQ(aside, 1);
  }
}
