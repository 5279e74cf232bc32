#pragma once
// Whole-file reads and crash-safe replacement, shared by the save files and the preferences.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::store_detail {

// Temporary file in the same folder, write, fsync, rename over `path`, fsync the folder. On failure the old
// file is untouched, the temporary is removed and `error` says why.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

// Makes a finished rename or unlink in `folder` survive a crash.
bool SyncFolder(const std::string& folder);
// Makes the contents of the file at `path` survive a crash.
bool SyncFile(const std::string& path);

// How many folder syncs this process has asked for (tests count them per operation).
std::uint64_t FolderSyncCount();

// Nothing when the file cannot be opened or read, is no regular file or is larger than `maxBytes` (`error`
// says why, naming the file).
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                                       std::string& error);

std::string ParentFolder(const std::string& path);

}  // namespace engine::store_detail
