#pragma once
// A fresh temporary folder for one test: the save files, the preferences and the rest of the data folder
// (telemetry) go there, with the library's default settings, so no test sees another's progress.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store/DataFolder.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"

namespace testsupport {

// The folder's path, or empty when none could be made.
inline std::string UseFreshSaveFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  engine::SaveFile::CloseAll();
  engine::SaveSettings::Default() = engine::SaveSettings{};
  engine::SaveSettings::Default().folder = pattern;
  engine::Preferences::ResetForTests(pattern + "/preferences.json");
  engine::SetDataFolder(pattern);
  return pattern;
}

}  // namespace testsupport
