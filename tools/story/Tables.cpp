/*
 * Turns a story into the game's binary tables and back. A table is its rows one after another,
 * with no row count in front, so reading goes on until the bytes run out. Writing, loading and
 * TableOfFile each build the chapter file names themselves, so a change to the naming must be made
 * in all three. Loading turns a file it cannot read into a finding and goes on with the next one.
 */
#include "Tables.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "engine/base/LimitedRead.h"

namespace fs = std::filesystem;

namespace story {
namespace {

template <class Row>
std::vector<uint8_t> SheetBytes(const Sheet<Row>& sheet) {
  BinaryWriter writer;
  for (const Row& row : sheet.rows) WriteFields(row, writer);
  return writer.Take();
}

// Adds to the sheet the rows that can be read; those before a bad row stay in it. `problems` may
// be null, and then failures pass silently.
template <class Row>
void ReadSheet(const fs::path& file, Sheet<Row>& sheet, std::vector<Finding>* problems) {
  const std::string name = file.filename().string();
  std::string error;
  auto read = engine::ReadLimitedFile(file.string(), engine::kMaxTableBytes, error);
  if (!read) {
    if (problems) problems->push_back({Finding::Level::Error, {name, 0}, error});
    return;
  }
  std::vector<uint8_t> bytes = std::move(*read);
  BinaryReader reader(bytes.data(), bytes.size());
  int index = 0;
  while (reader.Position() < reader.Length()) {
    // Taken before the read, which moves the position, so the message gives the byte where the bad
    // row starts.
    size_t offset = reader.Position();
    Row row;
    if (!row.Read(&reader)) {
      if (problems) {
        std::string field = reader.ErrorField() ? std::string(" in field ") + reader.ErrorField() : "";
        // `index` counts the rows already read: when the third row fails it is 2, and the finding
        // names row 3.
        problems->push_back({Finding::Level::Error, {name, index + 1},
                             "row " + std::to_string(index + 1) + " at byte " + std::to_string(offset) + " cannot be read" +
                                 field + ": " + reader.Error() + "; the game stops reading the file here"});
      }
      // The next row's start is known only from the end of this one, so nothing after it can be
      // read.
      break;
    }
    ++index;
    sheet.Add(std::move(row), {name, index});
  }
}

}  // namespace

std::map<std::string, std::vector<uint8_t>> CompileTables(const Story& story) {
  std::map<std::string, std::vector<uint8_t>> files;
  story.ForEachShared([&](const auto& sheet) { files[sheet.name + ".bytes"] = SheetBytes(sheet); });
  for (const auto& [n, chapter] : story.chapters) {
    files["ChatData" + std::to_string(n) + ".bytes"] = SheetBytes(chapter.script);
    files["Chat" + std::to_string(n) + "KOR.bytes"] = SheetBytes(chapter.texts);
  }
  return files;
}

// Looks at the folder's own entries, not its subfolders; a path that is missing or no folder gives
// false.
bool IsDataFolder(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().extension() == ".bytes") return true;
  }
  return false;
}

std::string TableOfFile(const std::string& fileName) {
  std::string stem = fs::path(fileName).stem().string();
  std::string found;
  // An empty story is enough, as only its sheets' names are compared.
  Story probe;
  probe.ForEachShared([&](const auto& sheet) {
    if (sheet.name == stem) found = stem;
  });
  if (!found.empty()) return found;
  for (int n = kFirstChapter; n <= kDeveloperChapter; ++n) {
    if (!IsChapterNumber(n)) continue;
    if (stem == "ChatData" + std::to_string(n) || stem == "Chat" + std::to_string(n) + "KOR") return stem;
  }
  return {};
}

Story LoadTables(const std::string& dir, std::vector<Finding>* problems) {
  Story story;
  std::error_code ec;
  story.ForEachShared([&](auto& sheet) {
    fs::path file = fs::path(dir) / (sheet.name + ".bytes");
    if (fs::is_regular_file(file, ec)) {
      ReadSheet(file, sheet, problems);
    } else if (problems) {
      problems->push_back({Finding::Level::Warning, {file.filename().string(), 0}, "missing; the game reads no rows for " + sheet.name});
    }
  });
  for (int n = kFirstChapter; n <= kDeveloperChapter; ++n) {
    if (!IsChapterNumber(n)) continue;
    fs::path script = fs::path(dir) / ("ChatData" + std::to_string(n) + ".bytes");
    fs::path texts = fs::path(dir) / ("Chat" + std::to_string(n) + "KOR.bytes");
    bool hasScript = fs::is_regular_file(script, ec), hasTexts = fs::is_regular_file(texts, ec);
    // Must come before the lookup below, which would create an empty chapter for each absent
    // number. With just one of the two files, the chapter is kept and its other sheet stays empty.
    if (!hasScript && !hasTexts) continue;
    Chapter& chapter = story.chapters[n];
    chapter.number = n;
    chapter.script.name = "ChatData" + std::to_string(n);
    chapter.texts.name = "Chat" + std::to_string(n) + "KOR";
    if (hasScript) ReadSheet(script, chapter.script, problems);
    else if (problems) problems->push_back({Finding::Level::Error, {script.filename().string(), 0}, "missing, while " + texts.filename().string() + " is there"});
    if (hasTexts) ReadSheet(texts, chapter.texts, problems);
    else if (problems) problems->push_back({Finding::Level::Error, {texts.filename().string(), 0}, "missing, while " + script.filename().string() + " is there"});
  }
  return story;
}

}  // namespace story
