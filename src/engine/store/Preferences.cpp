/*
 * Keeps typed settings in a map and stores them as one JSON file with a backup beside it. The
 * first access goes through Loaded, which reads the file once; setters and deletions change only
 * the map until Save writes all of it. LoadFrom turns to the backup when the main file is missing
 * or unreadable, and Save makes that backup from the file it is about to replace, provided
 * fileGood says it is sound. The state has no lock, so calls must not overlap between threads.
 */
#include "engine/store/Preferences.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "engine/base/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/DataFolder.h"
#include "engine/base/LimitedRead.h"

namespace engine {
namespace {

using Value = std::variant<std::int32_t, std::int64_t, float, bool, std::string>;

// Type tags of the file; part of its format.
constexpr const char* kTags[] = {"int", "int64", "float", "bool", "string"};
constexpr int kFileVersion = 1;

struct State {
  std::string file;  // empty until loaded: the data folder's "preferences.json"
  bool loaded = false;
  bool fileGood = false;  // the file on disk is a good preferences file (worth keeping as the backup)
  std::map<std::string, Value, std::less<>> values;
};

// Gives out the owning pointer itself, so that ResetForTests can swap the whole state.
std::unique_ptr<State>& Current() {
  static std::unique_ptr<State> state = std::make_unique<State>();
  return state;
}

std::optional<Value> ParseEntry(const nlohmann::json& entry) {
  // The members are tested before they are read, because operator[] on a const object requires the
  // key to exist.
  if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || !entry["type"].is_string())
    return std::nullopt;
  const std::string& tag = entry["type"].get_ref<const std::string&>();
  const nlohmann::json& v = entry["value"];
  if (tag == "int" && v.is_number_integer()) {
    std::int64_t n = v.get<std::int64_t>();
    // 3000000000 tagged "int" is refused rather than wrapped to a negative number.
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return Value(static_cast<std::int32_t>(n));
  }
  if (tag == "int64" && v.is_number_integer()) {
    // The parser holds non-negative integers as unsigned, so a value above INT64_MAX would turn
    // negative in the conversion below.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return Value(v.get<std::int64_t>());
  }
  if (tag == "float" && v.is_number()) return Value(v.get<float>());
  if (tag == "bool" && v.is_boolean()) return Value(v.get<bool>());
  if (tag == "string" && v.is_string()) return Value(v.get<std::string>());
  return std::nullopt;
}

// "<folder>/preferences.json" -> "<folder>/preferences.bak1", as the save files name their backups.
std::string BackupOf(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  const std::size_t dot = file.rfind('.');
  // A dot counts only after the last slash: "/a.b/prefs" becomes "/a.b/prefs.bak1", not "/a.bak1".
  const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? file.substr(0, dot) : file;
  return base + ".bak1";
}

std::string Stamp() {
  char text[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The values of one file, or nothing with `why` set when the file is not a readable preferences file.
std::optional<std::map<std::string, Value, std::less<>>> Parse(const std::string& file, std::string& why) {
  auto bytes = store_detail::ReadWholeFile(file, kMaxPreferencesBytes, why);
  if (!bytes) return std::nullopt;
  // The final false makes a syntax error come back as a discarded value instead of an exception.
  nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
    why = file + " is not a preferences file";
    return std::nullopt;
  }
  std::map<std::string, Value, std::less<>> values;
  int skipped = 0;
  for (const auto& [key, entry] : doc["values"].items()) {
    // A malformed entry costs only itself; the other values still load.
    if (auto value = ParseEntry(entry)) values.emplace(key, std::move(*value));
    else ++skipped;
  }
  if (skipped > 0) LogWarning("preferences: skipped " + std::to_string(skipped) + " malformed value(s) in " + file);
  return values;
}

bool Missing(const std::string& path) {
  struct stat st {};
  // lstat sees a dangling link as present, and errors such as a denied permission do not count as
  // missing either. Only a name known to be free gives true.
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

void LoadFrom(State& state) {
  std::string why;
  if (auto values = Parse(state.file, why)) {
    state.values = std::move(*values);
    state.fileGood = true;
    return;
  }
  // A missing main file is normal on a first run, so nothing is moved aside or logged for it, but
  // the backup is still tried.
  const bool mainMissing = Missing(state.file);
  if (!mainMissing) {
    // Kept aside, never overwritten: the balance and the options in it may still be read by hand.
    std::string aside = state.file + ".broken-" + Stamp();
    // The stamp has a resolution of one second, so a name already in use gets "-1", then "-2" and
    // so on, and no earlier file is replaced.
    for (int n = 1; !Missing(aside); ++n) aside = state.file + ".broken-" + Stamp() + "-" + std::to_string(n);
    if (::rename(state.file.c_str(), aside.c_str()) == 0) {
      store_detail::SyncFolder(store_detail::ParentFolder(state.file));
      LogWarning("preferences: " + why + "; kept aside as " + aside);
    } else {
      LogError("preferences: " + why + "; cannot keep it aside: " + std::strerror(errno));
    }
  }
  const std::string backup = BackupOf(state.file);
  if (Missing(backup)) {
    if (!mainMissing) LogWarning("preferences: no backup to come back from; starting empty");
    return;
  }
  std::string backupWhy;
  if (auto values = Parse(backup, backupWhy)) {
    LogWarning("preferences: restored from " + backup);
    // fileGood stays false here, so the next Save leaves this backup alone instead of replacing it
    // with the bad file.
    state.values = std::move(*values);
  } else {
    LogWarning("preferences: the backup is no good either (" + backupWhy + "); starting empty");
  }
}

State& Loaded() {
  State& state = *Current();
  if (!state.loaded) {
    // The folder is looked up at the first access and then fixed, so SetDataFolder has to be
    // called before any preference is read or set.
    if (state.file.empty()) state.file = DataFolder() + "/preferences.json";
    // Set whatever LoadFrom finds: a failed load is not repeated, which would disturb values set
    // since.
    state.loaded = true;
    LoadFrom(state);
  }
  return state;
}

template <class T>
T Get(std::string_view key, T fallback) {
  State& state = Loaded();
  auto it = state.values.find(key);
  if (it == state.values.end()) return fallback;
  // No conversion between types: a value stored by SetInt and read by GetInt64 gives the fallback.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

template <class T>
void Set(std::string_view key, T value) {
  State& state = Loaded();
  // Replaces the type along with the value, so a key can change from one type to another.
  state.values.insert_or_assign(std::string(key), Value(std::move(value)));
}

}  // namespace

void Preferences::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback) { return Get(key, fallback); }
void Preferences::SetInt64(std::string_view key, std::int64_t value) { Set(key, value); }
std::int64_t Preferences::GetInt64(std::string_view key, std::int64_t fallback) { return Get(key, fallback); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
float Preferences::GetFloat(std::string_view key, float fallback) { return Get(key, fallback); }
void Preferences::SetBool(std::string_view key, bool value) { Set(key, value); }
bool Preferences::GetBool(std::string_view key, bool fallback) { return Get(key, fallback); }
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string Preferences::GetString(std::string_view key, std::string fallback) {
  return Get(key, std::move(fallback));
}

bool Preferences::HasKey(std::string_view key) {
  State& state = Loaded();
  return state.values.find(key) != state.values.end();
}

void Preferences::DeleteKey(std::string_view key) {
  State& state = Loaded();
  auto it = state.values.find(key);
  if (it != state.values.end()) state.values.erase(it);
}

void Preferences::DeleteAll() { Loaded().values.clear(); }

bool Preferences::Save() {
  State& state = Loaded();
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : state.values) {
    nlohmann::json entry;
    // index() is the position of the type in Value, so kTags must keep the same order: a float is
    // alternative 2 and gets "float".
    entry["type"] = kTags[value.index()];
    std::visit([&entry](const auto& v) { entry["value"] = v; }, value);
    values[key] = std::move(entry);
  }
  nlohmann::json doc = {{"version", kFileVersion}, {"values", std::move(values)}};
  // Invalid UTF-8 in a string is replaced rather than making the whole save fail.
  std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
  if (!EnsureFolder(store_detail::ParentFolder(state.file))) return false;
  std::string error;
  // The file being replaced stays as the backup generation (a second name for it, no copy); only a good
  // file is worth keeping.
  const std::string backup = BackupOf(state.file);
  if (state.fileGood) {
    const std::string temp = backup + ".new";
    ::unlink(temp.c_str());
    // link fails on an existing name, hence the unlink before it. The rename swaps the backup in
    // one step, so the old one stays until the new one is in place. A failure here is only logged,
    // and the save goes on.
    if (::link(state.file.c_str(), temp.c_str()) != 0 || ::rename(temp.c_str(), backup.c_str()) != 0) {
      LogWarning("preferences: cannot keep the backup " + backup + ": " + std::strerror(errno));
      ::unlink(temp.c_str());
    }
  }
  // The backup may now be a second name for the same file, so the new text must arrive as a new
  // file under this name; writing into the old one would change the backup too.
  if (!store_detail::WriteFileAtomically(
          state.file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error)) {
    LogError("preferences: " + error);
    return false;
  }
  // The next Save may now keep this file as its backup, even if the one loaded at the start was
  // bad.
  state.fileGood = true;
  return true;
}

std::string Preferences::FilePath() { return Loaded().file; }

void Preferences::ResetForTests(std::string file) {
  auto fresh = std::make_unique<State>();
  fresh->file = std::move(file);
  // The old state goes without being saved, and the new one loads at its first access; an empty
  // name leads back to the data folder's file.
  Current() = std::move(fresh);
}

}  // namespace engine
