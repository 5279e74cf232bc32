/*
 * Parses the story presets from the command line, checks them and the watch folder, and manages
 * the temporary data folder. Parsing looks only at the form of a preset and appends it to the
 * options; whether the named row or character exists is settled later by scanning the table files.
 * The checks return an empty string for success or one line of explanation. A scratch folder
 * belongs to its object, so that object must live as long as the folder is in use.
 */
#include "app/WriterFlags.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/AppOptions.h"
#include "config/Define.h"
#include "data/BinaryReader.h"
#include "data/TableTypes.h"
#include "data/rows/Character.h"
#include "data/rows/ChatData.h"
#include "engine/base/Format.h"
#include "engine/base/LimitedRead.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The whole text as a decimal int, nothing around it.
bool WholeInt(std::string_view text, int& value) {
  // Both tests at the end matter: "40x" converts to 40 but stops before the end, so it is refused.
  // A minus sign is accepted, a plus sign is not.
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

bool KnownTable(std::string_view name) {
  bool known = false;
  ForEachTableType([&]<class T>() { known = known || T::TableName() == name; });
  return known;
}

// Reads every row of a table file without registering any (the game's load comes later and registers them
// itself); `row` gets each row in turn until `found` answers true. Empty when the file reads, else why not.
template <class Row, class Found>
std::string ScanTable(const std::string& path, Found&& found, bool& hit) {
  // Cleared first, so an empty return with `hit` still false means the file was read and no row
  // matched.
  hit = false;
  std::string error;
  auto bytes = engine::ReadLimitedFile(path, engine::kMaxTableBytes, error);
  if (!bytes) return error;
  BinaryReader reader(bytes->data(), bytes->size());
  Row row;
  // A single Row object is refilled on each pass, so `found` must copy what it wants to keep. A
  // Read that answers false ends the scan without an error.
  while (reader.Position() < reader.Length() && row.Read(&reader)) {
    if (found(row)) {
      hit = true;
      break;
    }
  }
  return {};
}

}  // namespace

bool ParseStoryPreset(const std::string& text, AppOptions& o, std::string& message) {
  const std::string_view t = text;
  int id = 0, character = 0, value = 0;
  // rfind with position 0 tests only the start of the text, so this is a prefix check.
  // "event:9016" adds 9016, while "event:0" falls through to the error message.
  if (t.rfind("event:", 0) == 0 && WholeInt(t.substr(6), id) && id > 0) {
    o.setEvents.push_back(id);
    return true;
  }
  if (t.rfind("stat:", 0) == 0) {
    const std::string_view rest = t.substr(5);
    // Splits at the first "=": "stat:2=40" leaves "2=40", giving character 2 and value 40. The
    // value may be negative, the character may not.
    const size_t equals = rest.find('=');
    if (equals != std::string_view::npos && WholeInt(rest.substr(0, equals), character) && character >= 0 &&
        WholeInt(rest.substr(equals + 1), value)) {
      o.setStats.emplace_back(character, value);
      return true;
    }
  }
  message = "--set: expected event:ID or stat:CHARACTER=VALUE (e.g. --set event:9016 --set stat:2=40), got \"" +
            text + "\"";
  return false;
}

std::string CheckStoryPresets(const AppOptions& o, const std::string& tableDir) {
  // An empty folder stays empty, so the paths become relative to the current directory and not to
  // "/".
  const std::string folder = tableDir.empty() || tableDir.back() == '/' ? tableDir : tableDir + "/";
  if (o.startAt > 0) {
    // Integer division drops the row's part of the number and leaves the chapter, which names the
    // table to search.
    const int chapter = o.startAt / vask::global::Define::CHAPTER_DIGIT_VAR;
    const std::string table = "ChatData" + std::to_string(chapter);
    const std::string path = folder + table + ".bytes";
    std::error_code ec;
    if (!KnownTable(table) || !fs::is_regular_file(path, ec))
      return engine::Format("--start-at {0}: there is no chapter {1} (no table {2})", o.startAt, chapter, path);
    bool hit = false;
    // The comparison uses the full number, not the remainder within the chapter.
    std::string error = ScanTable<ChatData>(path, [&](const ChatData& row) { return row.num == o.startAt; }, hit);
    if (!error.empty()) return engine::Format("--start-at {0}: {1}", o.startAt, error);
    if (!hit) return engine::Format("--start-at {0}: chapter {1} has no row {0} ({2})", o.startAt, chapter, path);
  }
  if (!o.setStats.empty()) {
    // A stat belongs to a character by its position in the character list, one per row of the table.
    const std::string path = folder + "Character.bytes";
    int characters = 0;
    bool hit = false;
    // The comma expression counts the row and then answers false, so the scan runs through the
    // whole table and `hit` stays unused.
    std::string error = ScanTable<::Character>(path, [&](const ::Character&) { return ++characters, false; }, hit);
    for (const auto& [character, value] : o.setStats) {
      const std::string item = engine::Format("--set stat:{0}={1}", character, value);
      if (!error.empty()) return item + ": " + error;
      // Characters count from 0: with 3 rows, 0 to 2 are valid and 3 is refused.
      if (character >= characters)
        return engine::Format("{0}: there is no character {1}; the character table has {2} ({3})", item, character,
                              characters, path);
    }
  }
  return {};
}

bool WantsScratchDataFolder(const AppOptions& o) {
  // A data folder named by the user wins over every other flag here.
  return o.dataDir.empty() && (o.startAt > 0 || !o.setEvents.empty() || !o.setStats.empty() || !o.watch.empty());
}

std::string StoryToolBeside() {
  // SDL returns an allocated string that ends in a separator, so the name can be appended directly
  // and the string must be freed. Without a base path the current directory is used.
  char* base = SDL_GetBasePath();
  std::string dir = base ? base : "./";
  SDL_free(base);
  return dir + "story";
}

std::string CheckWatch(const AppOptions& o) {
  if (o.watch.empty()) return {};
  std::error_code ec;
  if (!fs::is_directory(o.watch, ec)) return "--watch " + o.watch + ": not a folder of story sources";
  const std::string tool = StoryToolBeside();
  // Tests execute permission too, so a file that is there but cannot be run gives the same
  // message.
  if (::access(tool.c_str(), X_OK) != 0)
    return "--watch: the story tool is not beside the game (looked for " + tool + ")";
  return {};
}

ScratchFolder::~ScratchFolder() {
  // An empty path means no folder was made, so there is nothing to remove.
  if (path_.empty()) return;
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string ScratchFolder::Make(std::string& error) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "threadlight-trial-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs the writable buffer, and `pattern`
  // then holds the real name.
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a scratch data folder under " + base.string();
    return {};
  }
  // Set only after success. Call Make once per object, since the destructor removes just the one
  // folder held here.
  path_ = pattern;
  return path_;
}

}  // namespace app
