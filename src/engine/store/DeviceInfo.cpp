/*
 * Answers questions about the machine and the user's language, mostly by asking the system afresh
 * on each call and falling back to a fixed text or an empty result. Only the app version and the
 * language override are held here, both under g_mutex. The unique id lives in Preferences instead,
 * so asking for it may load the preferences and, when a new id is made, save them.
 */
#include "engine/store/DeviceInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "engine/store/Crypto.h"
#include "engine/store/Preferences.h"

namespace engine {
namespace {

constexpr const char* kUniqueIdKey = "DeviceUniqueIdentifier";

std::mutex g_mutex;
std::string g_appVersion;
std::optional<std::string> g_languageOverride;

std::string Trim(std::string text) {
  // NUL counts as space because device-tree files end their text with one. The parameter is
  // unsigned because isspace is undefined for negative values.
  auto space = [](unsigned char c) { return std::isspace(c) || c == '\0'; };
  while (!text.empty() && space(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && space(static_cast<unsigned char>(text[start]))) ++start;
  return text.substr(start);
}

// A file that cannot be opened gives an empty text, which Model takes as a sign to try its next
// source.
std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return Trim(line);
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string OsReleaseName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    // rfind from position 0 can match only at the start of the line, so this is a prefix test; 12
    // below is the length of that prefix.
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = line.substr(12);
    // One matching pair of quotes is taken off. The size test keeps a lone quote from counting as
    // both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

}  // namespace

std::string DeviceInfo::UniqueId() {
  std::string id = Preferences::GetString(kUniqueIdKey);
  // A stored text of another length, or with a character that is not a hex digit, is not used: a
  // new id takes its place.
  if (id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return id;
  static constexpr char kHex[] = "0123456789abcdef";
  id.clear();
  // Each byte gives two digits, high half first (0xA7 becomes "a7"), so 16 bytes make the 32
  // characters tested above.
  for (std::uint8_t b : crypto::RandomBytes(16)) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  Preferences::SetString(kUniqueIdKey, id);
  Preferences::Save();  // the id must survive even a run that never saves otherwise
  return id;
}

std::string DeviceInfo::Model() {
  for (const char* path : {"/sys/class/dmi/id/product_name", "/proc/device-tree/model"}) {
    std::string model = FirstLine(path);
    if (!model.empty()) return model;
  }
  utsname u{};
  if (::uname(&u) == 0) return u.machine;
  return "unknown";
}

std::string DeviceInfo::Name() {
  char host[256] = {};
  // The zeroed array and the byte held back keep the name terminated even when gethostname cuts it
  // short.
  if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') return host;
  return "unknown";
}

std::string DeviceInfo::OperatingSystem() {
  utsname u{};
  std::string text = ::uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : std::string("unknown");
  std::string distribution = OsReleaseName();
  if (!distribution.empty()) text += " (" + distribution + ")";
  return text;
}

std::string DeviceInfo::AppVersion() {
  std::lock_guard lock(g_mutex);
  return g_appVersion;
}

void DeviceInfo::SetAppVersion(std::string version) {
  std::lock_guard lock(g_mutex);
  g_appVersion = std::move(version);
}

std::vector<NetworkAddress> DeviceInfo::IPv4Addresses() {
  std::vector<NetworkAddress> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // getifaddrs lists interfaces without an address too, with a null ifa_addr.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* addr = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
    if (::inet_ntop(AF_INET, &addr->sin_addr, text, sizeof text)) out.push_back({it->ifa_name, text});
  }
  ::freeifaddrs(list);
  return out;
}

SystemLanguage DeviceInfo::LanguageFromLocale(std::string_view locale) {
  // The first entry of a LANGUAGE-style list, without its encoding or modifier.
  locale = locale.substr(0, locale.find(':'));
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> parts;
  std::size_t start = 0;
  // With `<=` an empty text still yields one empty part, so parts[0] exists. "zh_TW.UTF-8" has
  // become "zh_TW" by now and splits into "zh" and "tw", which ends as ChineseTraditional.
  while (start <= locale.size()) {
    std::size_t end = locale.find_first_of("_-", start);
    if (end == std::string_view::npos) end = locale.size();
    parts.push_back(Lower(locale.substr(start, end - start)));
    start = end + 1;
  }
  const std::string& lang = parts[0];
  if (lang.empty() || lang == "c" || lang == "posix") return SystemLanguage::Unknown;
  if (lang == "zh") {
    // The first part that is recognised decides: "zh-Hans-HK" is simplified because "hans" comes
    // before "hk".
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const std::string& p = parts[i];
      if (p == "hans" || p == "cn" || p == "sg" || p == "my") return SystemLanguage::ChineseSimplified;
      if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return SystemLanguage::ChineseTraditional;
    }
    return SystemLanguage::Chinese;
  }
  // "in" is the older code for Indonesian, still found beside "id".
  static const std::pair<const char*, SystemLanguage> kCodes[] = {
      {"en", SystemLanguage::English},    {"ko", SystemLanguage::Korean},     {"ja", SystemLanguage::Japanese},
      {"de", SystemLanguage::German},     {"fr", SystemLanguage::French},     {"ru", SystemLanguage::Russian},
      {"es", SystemLanguage::Spanish},    {"pt", SystemLanguage::Portuguese}, {"it", SystemLanguage::Italian},
      {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"th", SystemLanguage::Thai},
      {"vi", SystemLanguage::Vietnamese}, {"tr", SystemLanguage::Turkish},
  };
  for (const auto& [code, language] : kCodes)
    if (lang == code) return language;
  return SystemLanguage::Other;
}

SystemLanguage DeviceInfo::GetSystemLanguage() {
  {
    std::lock_guard lock(g_mutex);
    // Parsed while the lock is held, since the parser works on a view of this string. An override
    // that is set but empty gives Unknown and does not fall through to the environment.
    if (g_languageOverride) return LanguageFromLocale(*g_languageOverride);
  }
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty text counts as unset. The first non-empty one settles the answer,
    // even when it is "C" and gives Unknown.
    if (value && *value) return LanguageFromLocale(value);
  }
  return SystemLanguage::Unknown;
}

void DeviceInfo::SetSystemLanguageOverride(std::optional<std::string> locale) {
  std::lock_guard lock(g_mutex);
  g_languageOverride = std::move(locale);
}

}  // namespace engine
