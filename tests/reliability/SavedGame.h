#pragma once
// What a data folder's save files hold, read straight from their SQLite files (values are little-endian)
// while no game runs, without the game's library and its cache of open files.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace reliability {

// The saved position.
struct Saved {
  bool present = false;
  int chatId = 0, timeline = 0;
  std::vector<int> rows;
};

inline int Le32(const std::string& bytes, size_t at) {
  if (bytes.size() < at + 4) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return static_cast<int>(v);
}

// One record from `at`: field count, then per field name, type and value; the id is the int field "id".
inline size_t ReadRecordId(const std::string& value, size_t at, std::vector<int>& ids) {
  const int fields = Le32(value, at);
  at += 4;
  for (int f = 0; f < fields && at < value.size(); ++f) {
    const int nameSize = Le32(value, at);
    std::string name = value.substr(at + 4, static_cast<size_t>(nameSize));
    at += 4 + static_cast<size_t>(nameSize);
    const uint8_t type = static_cast<uint8_t>(value[at++]);
    if (type == 1 || type == 3) {
      if (name == "id") ids.push_back(Le32(value, at));
      at += 4;
    } else if (type == 2) {
      at += 8;
    } else if (type == 4) {
      at += 1;
    } else {
      at += 4 + static_cast<size_t>(Le32(value, at));
    }
  }
  return at;
}

inline Saved ReadSaved(const std::filesystem::path& folder) {
  Saved saved;
  const std::filesystem::path file = folder / "AutoSavedGameData.bytes";
  if (!std::filesystem::is_regular_file(file)) return saved;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return saved;
  }
  // As the game opens it: no shared-memory index beside the file is used.
  sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
  sqlite3_stmt* get = nullptr;
  int rowsKept = 0;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM tl_values WHERE key IN ('ChatID','TimeLineChatID','ChatDataList')",
                         -1, &get, nullptr) == SQLITE_OK) {
    saved.present = true;
    while (sqlite3_step(get) == SQLITE_ROW) {
      std::string key = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
      std::string value(static_cast<const char*>(sqlite3_column_blob(get, 1)), sqlite3_column_bytes(get, 1));
      if (key == "ChatID") saved.chatId = Le32(value, 0);
      else if (key == "TimeLineChatID") saved.timeline = Le32(value, 0);
      else {
        // The count, then the records; a list kept a record a row has only the count here.
        size_t at = 4;
        const int count = Le32(value, 0);
        if (value.size() == 4) rowsKept = count;
        for (int r = 0; r < count && at < value.size(); ++r) at = ReadRecordId(value, at, saved.rows);
      }
    }
  }
  sqlite3_finalize(get);
  get = nullptr;  // finalized: the second finalize below must not see it again
  // A list kept a record a row: the first `count` records of the side table, in order (rows past the count
  // are not the list's).
  if (rowsKept > 0 &&
      sqlite3_prepare_v2(db, "SELECT value FROM tl_rows WHERE key = 'ChatDataList' AND seq < ? ORDER BY seq", -1, &get,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_int(get, 1, rowsKept);
    while (sqlite3_step(get) == SQLITE_ROW) {
      std::string value(static_cast<const char*>(sqlite3_column_blob(get, 0)), sqlite3_column_bytes(get, 0));
      ReadRecordId(value, 0, saved.rows);
    }
  }
  sqlite3_finalize(get);
  sqlite3_close(db);
  return saved;
}

// Every key of one save file (empty when it cannot be read).
inline std::set<std::string> SavedKeys(const std::filesystem::path& file) {
  std::set<std::string> keys;
  sqlite3* db = nullptr;
  if (std::filesystem::is_regular_file(file) &&
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_stmt* get = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM tl_values", -1, &get, nullptr) == SQLITE_OK)
      while (sqlite3_step(get) == SQLITE_ROW) keys.insert(reinterpret_cast<const char*>(sqlite3_column_text(get, 0)));
    sqlite3_finalize(get);
  }
  sqlite3_close(db);
  return keys;
}

}  // namespace reliability
