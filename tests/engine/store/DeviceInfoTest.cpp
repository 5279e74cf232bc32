/*
 * Checks how device information is derived from locale names, environment variables, stored
 * preferences and the running system. Language detection is tested in two steps: first the mapping
 * from a locale string, then the choice of the variable or override that supplies it. The
 * environment, the override and the preferences path are state of the whole process, so the tests
 * that change them also reset them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>

#include "TempDir.h"
#include "engine/store/DataFolder.h"
#include "engine/store/DeviceInfo.h"
#include "engine/store/Preferences.h"

using engine::DeviceInfo;
using engine::SystemLanguage;

TEST(DeviceInfo, LocalesMapToLanguagesWithTheirScript) {
  // For Chinese a written script beats the region: zh_HK is traditional, but zh_Hans_HK is
  // simplified. In a colon-separated list the first entry decides. A real language outside the
  // enum's list, such as nl_NL, gives Other, while C, POSIX and an empty string name no language
  // and give Unknown.
  struct Case {
    const char* locale;
    SystemLanguage language;
  } cases[] = {
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh-Hans", SystemLanguage::ChineseSimplified},     {"zh_Hans_HK", SystemLanguage::ChineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional}, {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh_Hant", SystemLanguage::ChineseTraditional},    {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},                    {"ko_KR.UTF-8", SystemLanguage::Korean},
      {"ko", SystemLanguage::Korean},                     {"en_US.UTF-8@euro", SystemLanguage::English},
      {"ja_JP", SystemLanguage::Japanese},                {"de_DE", SystemLanguage::German},
      {"fr_CA", SystemLanguage::French},                  {"ru_RU", SystemLanguage::Russian},
      {"es_ES", SystemLanguage::Spanish},                 {"pt_BR", SystemLanguage::Portuguese},
      {"id_ID", SystemLanguage::Indonesian},              {"th_TH", SystemLanguage::Thai},
      {"vi_VN", SystemLanguage::Vietnamese},              {"tr_TR", SystemLanguage::Turkish},
      {"zh_TW:zh_CN:en", SystemLanguage::ChineseTraditional}, {"nl_NL", SystemLanguage::Other},
      {"C", SystemLanguage::Unknown},                     {"POSIX", SystemLanguage::Unknown},
      {"C.UTF-8", SystemLanguage::Unknown},               {"", SystemLanguage::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceInfo::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(DeviceInfo, SystemLanguageComesFromTheEnvironmentInOrderOrTheOverride) {
  const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved;
  // Saved in the order of names, so the loop at the end can pair both arrays by index. The values
  // are copied because the setenv calls below may invalidate the pointers.
  for (const char* n : names) saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);

  // All four are cleared so that the machine's own settings cannot decide a result.
  for (const char* n : names) ::unsetenv(n);
  ::setenv("LANG", "ko_KR.UTF-8", 1);
  EXPECT_EQ(DeviceInfo::GetSystemLanguage(), SystemLanguage::Korean);
  ::setenv("LC_MESSAGES", "zh_TW.UTF-8", 1);
  // LANG still says Korean here, so this shows LC_MESSAGES taking precedence.
  EXPECT_EQ(DeviceInfo::GetSystemLanguage(), SystemLanguage::ChineseTraditional);
  ::setenv("LANGUAGE", "", 1);  // set but empty: skipped
  ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
  // LC_ALL wins over the zh_TW still set in LC_MESSAGES, and the empty LANGUAGE does not hide it.
  EXPECT_EQ(DeviceInfo::GetSystemLanguage(), SystemLanguage::ChineseSimplified);
  DeviceInfo::SetSystemLanguageOverride("ja_JP");
  EXPECT_EQ(DeviceInfo::GetSystemLanguage(), SystemLanguage::Japanese);
  // nullopt removes the override, and the environment's answer returns.
  DeviceInfo::SetSystemLanguageOverride(std::nullopt);
  EXPECT_EQ(DeviceInfo::GetSystemLanguage(), SystemLanguage::ChineseSimplified);

  for (std::size_t i = 0; i < saved.size(); ++i) {
    if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
    else ::unsetenv(names[i]);
  }
}

TEST(DeviceInfo, TheUniqueIdIsMadeOnceAndKeptInThePreferences) {
  TempDir dir;
  engine::Preferences::ResetForTests(dir / "preferences.json");
  std::string id = DeviceInfo::UniqueId();
  // 32 lowercase hex digits stand for 16 bytes.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_EQ(DeviceInfo::UniqueId(), id);
  // The same path must give the same id back and a new path a different one, which ties the id to
  // the preferences file rather than to the process or the hardware.
  engine::Preferences::ResetForTests(dir / "preferences.json");  // a later run
  EXPECT_EQ(DeviceInfo::UniqueId(), id);
  engine::Preferences::ResetForTests(dir / "other.json");  // another device
  EXPECT_NE(DeviceInfo::UniqueId(), id);
  engine::Preferences::ResetForTests();
}

TEST(DeviceInfo, SystemTextsAndAddresses) {
  utsname u{};
  ASSERT_EQ(::uname(&u), 0);
  // rfind with position 0 can match only at the start, so this is a prefix test: text may follow
  // the system name and release.
  EXPECT_EQ(DeviceInfo::OperatingSystem().rfind(std::string(u.sysname) + " " + u.release, 0), 0u)
      << DeviceInfo::OperatingSystem();
  EXPECT_FALSE(DeviceInfo::Model().empty());
  EXPECT_FALSE(DeviceInfo::Name().empty());
  DeviceInfo::SetAppVersion("1.2.3");
  EXPECT_EQ(DeviceInfo::AppVersion(), "1.2.3");

  auto addresses = DeviceInfo::IPv4Addresses();
  bool loopback = false;
  for (const auto& a : addresses) {
    in_addr parsed{};
    // inet_pton returns 1 just for a well-formed dotted address, so an empty or IPv6 text would
    // fail.
    EXPECT_EQ(::inet_pton(AF_INET, a.address.c_str(), &parsed), 1) << a.address;
    EXPECT_FALSE(a.interfaceName.empty());
    // Once one entry matches, the flag stays true whatever follows.
    loopback |= a.address == "127.0.0.1";
  }
  EXPECT_TRUE(loopback) << "the loopback interface carries 127.0.0.1";
}
