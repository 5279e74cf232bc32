#pragma once
// Device preferences: typed values by key, kept in memory until Save() writes the whole store atomically to
// "preferences.json" in the data folder. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
 public:
  // A getter answers the fallback when the key is absent or holds a value of another type.
  static void SetInt(std::string_view key, std::int32_t value);
  static std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
  static void SetInt64(std::string_view key, std::int64_t value);
  static std::int64_t GetInt64(std::string_view key, std::int64_t fallback = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float fallback = 0);
  static void SetBool(std::string_view key, bool value);
  static bool GetBool(std::string_view key, bool fallback = false);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string fallback = {});

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes every value (temporary file, flush, fsync, rename, fsync of the folder). False, logged, on failure;
  // the values stay in memory either way.
  static bool Save();

  // The file the store loads from and saves to. Loaded on first use.
  static std::string FilePath();

  // Forgets everything in memory; the next use loads again from `file` (empty: the data folder's file).
  static void ResetForTests(std::string file = {});
};

}  // namespace engine
