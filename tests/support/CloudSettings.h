#pragma once
// The game's shipped service settings (from content/, so the defaults of the game and of the server are
// checked against each other) and a fresh temporary folder. No test framework: benchmarks use them too.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "state/ApiConfig.h"

namespace testsupport {

inline Fernhollow::API::ApiConfig ShippedGameSettings() {
  std::ifstream in(std::string(TL_SOURCE_DIR) + "/content/resources/GameSettingData/GameDataService.json");
  std::stringstream text;
  text << in.rdbuf();
  return Fernhollow::API::ApiConfig::FromJson(text.str()).value_or(Fernhollow::API::ApiConfig{});
}

inline std::string FreshFolder(const std::string& name) {
  std::random_device random;
  auto folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(random()));
  std::filesystem::create_directories(folder);
  return folder.string();
}

}  // namespace testsupport
