#pragma once
// Reading a whole file safely: only a regular file (a FIFO, a device, a folder or a link to one is refused
// without blocking) and only up to a size limit for its kind, so that a hostile or broken file cannot hang
// the game or fill its memory. The error names the file and says what is wrong.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Size limits per kind of file, generous for what the game ships.
inline constexpr std::size_t kMaxTableBytes = 64u << 20;       // one story table
inline constexpr std::size_t kMaxResourceBytes = 64u << 20;    // a picture, sound, font, template, preset
inline constexpr std::size_t kMaxTextFileBytes = 4u << 20;     // scripts, settings, story sources
inline constexpr std::size_t kMaxPreferencesBytes = 1u << 20;  // preferences.json
inline constexpr std::size_t kMaxSaveFileBytes = 64u << 20;    // a save file, its backups and copies

// The whole file, or nothing with `error` set ("<path>: not a regular file", "<path>: larger than N bytes",
// "<path>: <reason>").
std::optional<std::vector<std::uint8_t>> ReadLimitedFile(const std::string& path, std::size_t maxBytes,
                                                         std::string& error);
std::optional<std::string> ReadLimitedText(const std::string& path, std::size_t maxBytes, std::string& error);

// Empty when `path` is a regular file within the limit, else the same error text as above.
std::string CheckLimitedFile(const std::string& path, std::size_t maxBytes);

}  // namespace engine
