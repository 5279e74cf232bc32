// Option stores: defaults, conversion from the files of earlier versions, forwarding through DataManager.
#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "StateFixture.h"
#include "engine/base/Log.h"
#include "engine/store/DeviceInfo.h"
#include "state/OpitonSettingWithPlaying.h"
#include "state/OptionSetting.h"
#include "text/Languages.h"

namespace state_test {
namespace {

using engine::Preferences;
using engine::SaveFile;
using Manager::OpitonSettingWithPlaying;
using Manager::OptionSetting;
using vask::data::Languages;
using vask::media::SoundManager;
using vask::util::DataManager;

// Seeds one setting row whose value, 1.5, is the text speed default the tests expect. It is
// deliberately unlike the 0.5 of the volumes, so a mix-up between the defaults would show.
class OptionSettingTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    ::SettingValue speed;
    // The row has to be in the table before Setting's Init runs, and the base SetUp comes before
    // both.
    speed.num = 1;
    speed.key = "DEFAULT_GAME_SPEED";
    speed.floatValue = 1.5f;
    Table::SettingValue().Add(speed);
    CoreSystem::Setting::Instance().Init();
  }
  void TearDown() override {
    // The language override is static and would outlive this fixture, so it is cleared here;
    // otherwise the next test would start with this one's device language.
    engine::DeviceInfo::SetSystemLanguageOverride(std::nullopt);
    StateTest::TearDown();
  }
  // The start-up order: language first, the stores once the tables are read.
  static void StartUp() {
    DataManager::InitLanguageSetting();
    DataManager::OptionStore().Init();
    DataManager::PlayingOptionStore().Init();
  }
  // A new process: the preferences are read again from their file.
  void RestartWithPreferences() {
    // What follows can only see values that reached the file, so a value that was merely held in
    // memory fails the checks after this call.
    Restart();
    Preferences::ResetForTests(folder_ + "/preferences.json");
  }
};

TEST_F(OptionSettingTest, FirstStartCopiesTheDefaultsAndSetsBothFlags) {
  // The device language is fixed so that the first language does not depend on the machine running
  // the test.
  engine::DeviceInfo::SetSystemLanguageOverride("ko_KR.UTF-8");
  StartUp();
  RestartWithPreferences();
  EXPECT_TRUE(Preferences::GetBool("ConvertOptionSettingDataKey"));
  EXPECT_TRUE(Preferences::GetBool("ConvertOptionSettingWithPlayingDataKey"));
  // The fallbacks -1 here and -7 below are values no option takes by default, so a key that was
  // never written fails the check instead of passing by chance.
  EXPECT_FLOAT_EQ(Preferences::GetFloat("BackgroundVolume", -1), 0.5f);
  EXPECT_FLOAT_EQ(Preferences::GetFloat("EffectSoundVolume", -1), 0.5f);
  EXPECT_FLOAT_EQ(Preferences::GetFloat("TextAppearingSpeed", -1), 1.5f);
  EXPECT_EQ(Preferences::GetInt("Language", -7), static_cast<int>(Languages::KOR));
  // A stored false and a missing key would look alike with a false fallback. The key is therefore
  // asked for first, and the read uses true as its fallback.
  EXPECT_TRUE(Preferences::HasKey("EndCreditDisplayedFactor"));
  EXPECT_FALSE(Preferences::GetBool("EndCreditDisplayedFactor", true));
  EXPECT_EQ(Preferences::GetInt("ClearCount", -7), 0);
  EXPECT_EQ(Preferences::GetInt("GameReviewCheck", -7), 0);
  EXPECT_EQ(DataManager::GetGameReviewCheck(), static_cast<int>(DataManager::GameReview::None));
}

// Every start sets each option again; only a value that changed is written, and then at once. A save
// writes the file anew from memory, so a mark put at the end of the file shows whether one happened.
TEST_F(OptionSettingTest, UnchangedOptionsAreNotWrittenAgainAndAChangedOneIsOnDiskAtOnce) {
  const std::string file = folder_ + "/preferences.json";
  // Only whitespace, which JSON allows after its last token, so a marked file can still be parsed.
  const std::string mark = "\n    \n";
  auto putMark = [&] { std::ofstream(file, std::ios::app) << mark; };
  // Compares the tail of the file with the mark. A file shorter than the mark, or one that cannot
  // be opened and so reads as empty, counts as written.
  auto written = [&] {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() < mark.size() || text.compare(text.size() - mark.size(), mark.size(), mark) != 0;
  };
  engine::DeviceInfo::SetSystemLanguageOverride("en_US.UTF-8");
  StartUp();
  // The second start has to begin from what the file holds, as a real one would; without this it
  // would only be compared with values still in memory.
  RestartWithPreferences();
  putMark();
  StartUp();
  EXPECT_FALSE(written()) << "a later start wrote the preferences";
  // These four are exactly what the first start stored: the default 0.5, ENG from the en_US
  // device, a count of 0 and false.
  DataManager::SetBackgroundMusicVolume(0.5f);
  DataManager::SetLanguageSetting(static_cast<int>(Languages::ENG));
  DataManager::SetClearCount(0);
  DataManager::SetDidEndCreditDisplayed(false);
  EXPECT_FALSE(written()) << "setting a value it holds wrote the preferences";

  // `change` goes through DataManager while `kept` asks the preferences directly, so a getter that
  // merely remembers the new value cannot hide a missing write.
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> kept;
  };
  // Each new value differs from the one held, for example 0.5 to 0.25 for the music and ENG to CNS
  // for the language. The floats are exact in binary, which is why plain == works on them.
  const Case cases[] = {
      {"music volume", [] { DataManager::SetBackgroundMusicVolume(0.25f); },
       [] { return Preferences::GetFloat("BackgroundVolume") == 0.25f; }},
      {"chat speed", [] { DataManager::SetChatAppearingSpeed(3.0f); },
       [] { return Preferences::GetFloat("TextAppearingSpeed") == 3.0f; }},
      {"language", [] { DataManager::SetLanguageSetting(static_cast<int>(Languages::CNS)); },
       [] { return Preferences::GetInt("Language") == static_cast<int>(Languages::CNS); }},
      {"clear count", [] { DataManager::SetClearCount(2); }, [] { return Preferences::GetInt("ClearCount") == 2; }},
      {"credits seen", [] { DataManager::SetDidEndCreditDisplayed(true); },
       [] { return Preferences::GetBool("EndCreditDisplayedFactor"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous change rewrote the file and removed the mark, so each case needs a new one.
    putMark();
    c.change();
    EXPECT_TRUE(written());
    // Drops the values in memory, so `kept` answers from the file that the change wrote.
    RestartWithPreferences();
    EXPECT_TRUE(c.kept());
  }
  // The next start finds them all as they were left.
  putMark();
  // The device still reports en_US here, yet the language stays CNS: a start must not put the
  // device language over a stored choice.
  StartUp();
  EXPECT_FALSE(written());
  EXPECT_EQ(DataManager::LanguageSetting(), static_cast<int>(Languages::CNS));
}

TEST_F(OptionSettingTest, OldSettingFileIsConvertedOnceAndThenIgnored) {
  // The old file has to exist before the first start, because that start is the one that converts
  // it. Only two options are put in it; the others have to come from the defaults.
  SaveFile::SaveFloat("BackgroundVolume", 0.2f, "Setting.bytes");
  SaveFile::SaveInt("Language", 1, "Setting.bytes");
  StartUp();
  EXPECT_FLOAT_EQ(DataManager::BackgroundMusicVolume(), 0.2f);
  EXPECT_EQ(DataManager::LanguageSetting(), static_cast<int>(Languages::ENG));
  // The converted volume must also be applied to the sound layer, not just stored.
  EXPECT_FLOAT_EQ(SoundManager::CategoryVolume(SoundManager::MUSIC_CATEGORY), 0.2f);

  // From now on the preferences hold the values: a changed old file is not read again.
  SaveFile::SaveFloat("BackgroundVolume", 0.9f, "Setting.bytes");
  // Both new values differ from the converted ones, so reading the old file a second time would
  // show in the checks below.
  SaveFile::SaveInt("Language", 13, "Setting.bytes");
  RestartWithPreferences();
  StartUp();
  EXPECT_FLOAT_EQ(DataManager::BackgroundMusicVolume(), 0.2f);
  // The old file never held this volume, so it keeps the default given at the first start.
  EXPECT_FLOAT_EQ(DataManager::EffectSoundVolume(), 0.5f);
  EXPECT_EQ(DataManager::LanguageSetting(), static_cast<int>(Languages::ENG));
}

TEST_F(OptionSettingTest, DeviceLanguageDecidesTheFirstLanguage) {
  struct Case {
    const char* locale;
    Languages expected;
  };
  // A Chinese device gives CNS and a Spanish one ENG, while Japanese gives KOR just as Korean
  // does. The last case has no encoding suffix, so the result must not depend on one.
  for (const Case& c : {Case{"zh_CN.UTF-8", Languages::CNS}, Case{"es_ES.UTF-8", Languages::ENG},
                        Case{"ja_JP.UTF-8", Languages::KOR}, Case{"ko_KR", Languages::KOR}}) {
    // Each case has to be a first start: the stored language of the case before would win over the
    // device, and so would one still held by DataManager.
    Preferences::DeleteAll();
    DataManager::ResetForTests();
    engine::DeviceInfo::SetSystemLanguageOverride(std::string(c.locale));
    DataManager::InitLanguageSetting();
    EXPECT_EQ(DataManager::LanguageSetting(), static_cast<int>(c.expected)) << c.locale;
  }
  // A stored choice is kept.
  engine::DeviceInfo::SetSystemLanguageOverride(std::string("zh_CN.UTF-8"));
  // ENG is neither the KOR left by the last case nor the CNS the device now suggests, so only the
  // stored choice can explain the result.
  DataManager::SetLanguageSetting(static_cast<int>(Languages::ENG));
  DataManager::InitLanguageSetting();
  EXPECT_EQ(DataManager::LanguageSetting(), static_cast<int>(Languages::ENG));
}

TEST_F(OptionSettingTest, VolumeSettersReachTheSoundLayerAndTheStore) {
  StartUp();
  // Zero is a legal volume and must survive the restart as zero, not be taken for a missing value
  // and replaced by the default 0.5.
  DataManager::SetBackgroundMusicVolume(0.0f);
  DataManager::SetEffectSoundVolume(0.7f);
  DataManager::SetChatAppearingSpeed(3.0f);
  EXPECT_FLOAT_EQ(SoundManager::CategoryVolume(SoundManager::MUSIC_CATEGORY), 0.0f);
  EXPECT_FLOAT_EQ(SoundManager::CategoryVolume(SoundManager::SOUND_CATEGORY), 0.7f);
  RestartWithPreferences();
  // No StartUp has run since the restart, so the getters must fetch the stored values by
  // themselves.
  EXPECT_FLOAT_EQ(DataManager::BackgroundMusicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(DataManager::EffectSoundVolume(), 0.7f);
  EXPECT_FLOAT_EQ(DataManager::ChatAppearingSpeed(), 3.0f);
}

TEST_F(OptionSettingTest, StoredValuesOutOfRangeAreBroughtBackAndLogged) {
  StartUp();
  // Written straight to the preferences, past the DataManager setters, to imitate a file that
  // holds bad values.
  Preferences::SetFloat("BackgroundVolume", 7.5f);
  Preferences::SetFloat("EffectSoundVolume", std::numeric_limits<float>::quiet_NaN());
  Preferences::SetFloat("TextAppearingSpeed", -2.0f);
  Preferences::SetInt("Language", 4000);
  ASSERT_TRUE(Preferences::Save());
  RestartWithPreferences();
  engine::LogCapture log;
  // 7.5 is cut to the upper end, 1.0, while the NaN has no nearest bound and gives the default
  // 0.5. An unknown language number reads as -1.
  EXPECT_FLOAT_EQ(DataManager::BackgroundMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(DataManager::EffectSoundVolume(), 0.5f);
  EXPECT_GT(DataManager::ChatAppearingSpeed(), 0.0f);
  EXPECT_EQ(DataManager::LanguageSetting(), -1);
  // The two are the music volume 7.5 and the text speed -2. The NaN and the language are reported
  // with messages of their own.
  EXPECT_EQ(log.Count("out of range"), 2u);
  EXPECT_TRUE(log.Contains("malformed"));  // a NaN cannot even be written as JSON
  EXPECT_TRUE(log.Contains("is no language"));
}

TEST_F(OptionSettingTest, PlayingOptionsComeFromTheOldPlayerFileUntilConverted) {
  SaveFile::SaveBool("EndCreditDisplayedFactor", true, "PlayerData.bytes");
  SaveFile::SaveInt("ClearCount", 3, "PlayerData.bytes");
  SaveFile::SaveInt("GameReviewCheck", 1, "PlayerData.bytes");
  // Nothing has been converted yet, so these answers come straight from the old file.
  EXPECT_TRUE(DataManager::DidEndCreditDisplayed());
  EXPECT_EQ(DataManager::ClearCount(), 3);
  DataManager::PlayingOptionStore().Init();
  // With the old file gone, the values checked below can only come from the preferences that Init
  // filled.
  SaveFile::DeleteFile("PlayerData.bytes");
  RestartWithPreferences();
  EXPECT_TRUE(DataManager::PlayingOptionStore().Converted());
  EXPECT_TRUE(DataManager::DidEndCreditDisplayed());
  EXPECT_EQ(DataManager::ClearCount(), 3);
  EXPECT_EQ(DataManager::GetGameReviewCheck(), static_cast<int>(DataManager::GameReview::More));
}

TEST_F(OptionSettingTest, ClearCountCountsEndings) {
  StartUp();
  EXPECT_EQ(DataManager::ClearCount(), 0);
  // Every round reads the stored count back and adds one, so 0 becomes 1 and then 2.
  for (int expected : {1, 2}) {
    DataManager::SetClearCount(DataManager::ClearCount() + 1);
    EXPECT_EQ(DataManager::ClearCount(), expected);
  }
  // Each count is written through to the store's file at once.
  RestartWithPreferences();
  EXPECT_EQ(DataManager::ClearCount(), 2);
}

TEST_F(OptionSettingTest, ReviewStateReadsNoneWhenNeverWrittenAndDoneWhenTheOldFileIsBroken) {
  EXPECT_EQ(DataManager::GetGameReviewCheck(), 0);
  // Absent and unreadable are told apart: without a file the state is None, but with 300 bytes
  // that are no save file it is Done and an error is logged.
  SaveFile::SaveRawBytes(std::vector<std::uint8_t>(300, 0x11), "PlayerData.bytes");
  engine::LogCapture log;
  EXPECT_EQ(DataManager::GetGameReviewCheck(), static_cast<int>(DataManager::GameReview::Done));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PlayerData.bytes"));
  EXPECT_TRUE(DataManager::PlayingOptionStore().GetNoticeForceCloseCheckDAY());  // unreadable: true
  // After Init a newly set state is answered from the store, even though the broken old file was
  // there when it ran.
  DataManager::PlayingOptionStore().Init();
  DataManager::SetGameReviewCheck(static_cast<int>(DataManager::GameReview::More));
  EXPECT_EQ(DataManager::GetGameReviewCheck(), 1);
}

TEST_F(OptionSettingTest, NoticeDay) {
  OpitonSettingWithPlaying& store = DataManager::PlayingOptionStore();
  store.Init();
  int today = 1;
  // The source captures `today` by reference, so assigning to the variable below moves the store's
  // calendar.
  store.SetDayOfMonthSource([&today] { return today; });
  // Nothing stored on the 1st: stores 0 and answers true.
  EXPECT_TRUE(store.GetNoticeForceCloseCheckDAY());
  EXPECT_EQ(Preferences::GetInt("NoticeForceCloseCheckDAY", -7), 0);
  // The true answer on the 1st is given once; asking again on the same day gives false.
  EXPECT_FALSE(store.GetNoticeForceCloseCheckDAY());
  today = 14;
  store.SetNoticeForceCloseCheckDAY();
  // Setting on the 14th makes that day answer true, and on the 15th the stored day no longer
  // matches.
  EXPECT_TRUE(store.GetNoticeForceCloseCheckDAY());
  today = 15;
  EXPECT_FALSE(store.GetNoticeForceCloseCheckDAY());
  // The facade never takes the other path.
  EXPECT_TRUE(DataManager::GetNoticeForceCloseCheckDAY());
}

}  // namespace
}  // namespace state_test
