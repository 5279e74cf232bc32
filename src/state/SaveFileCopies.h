#pragma once
// Copies of save files kept beside the saves before anything deletes or replaces them, so that a player's
// data never disappears without a trace.
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SaveFile.h"

namespace vask::util {

// Copies `file` to "<file>.<reason>-<local date-time>" (made unique), keeps the `keep` newest copies of that
// file and logs where the copy is. Answers the copy's name, or empty (logged) when there was nothing to copy
// or the copy failed.
std::string KeepCopyOfSaveFile(std::string_view file, std::string_view reason, int keep,
                               const engine::SaveSettings& settings);

// The kept copies of `file`, oldest first.
std::vector<std::string> KeptCopiesOfSaveFile(std::string_view file, const engine::SaveSettings& settings);

}  // namespace vask::util
