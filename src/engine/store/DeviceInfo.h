#pragma once
// What the game reports about the device: a stable id, model and system texts, addresses, the language.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SystemLanguage {
  Unknown,
  English,
  Korean,
  Japanese,
  Chinese,  // no script or region given
  ChineseSimplified,
  ChineseTraditional,
  German,
  French,
  Russian,
  Spanish,
  Portuguese,
  Italian,
  Indonesian,
  Thai,
  Vietnamese,
  Turkish,
  Other,  // a language this enumeration does not name
};

struct NetworkAddress {
  std::string interfaceName;
  std::string address;  // dotted IPv4
};

class DeviceInfo {
 public:
  // Made once (random, 32 hex digits) and kept in the preferences under "DeviceUniqueIdentifier".
  static std::string UniqueId();
  // Hardware model (e.g. the DMI product name), or the machine architecture when unknown.
  static std::string Model();
  // The user-visible device name (the host name).
  static std::string Name();
  // System name and version, e.g. "Linux 6.1.0 (Debian GNU/Linux 12 (bookworm))".
  static std::string OperatingSystem();

  static std::string AppVersion();
  static void SetAppVersion(std::string version);

  // Every IPv4 address of every interface, in the order the system lists them.
  static std::vector<NetworkAddress> IPv4Addresses();

  // From LANGUAGE, LC_ALL, LC_MESSAGES, LANG (the first one set), or the override.
  static SystemLanguage GetSystemLanguage();
  // Parses a locale text such as "zh_TW.UTF-8", "zh-Hans", "ko_KR" or "en_US:en".
  static SystemLanguage LanguageFromLocale(std::string_view locale);
  // Replaces the environment for runs and tests; nothing goes back to it.
  static void SetSystemLanguageOverride(std::optional<std::string> locale);
};

}  // namespace engine
