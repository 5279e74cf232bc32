#include "config/GameSetting.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Log.h"

namespace vask::global {

namespace {
struct Holder {
  std::string root = "Resources";
  std::unique_ptr<GameSetting> setting;
};
Holder& H() {
  static Holder holder;
  return holder;
}
}  // namespace

GameSetting& GameSetting::Instance() {
  Holder& h = H();
  if (!h.setting) {
    h.setting = std::make_unique<GameSetting>();
    h.setting->LoadFile(h.root + "/" + std::string(ResourcePath) + ".json");
  }
  return *h.setting;
}

void GameSetting::SetResourcesRoot(std::string root) { H().root = std::move(root); }

void GameSetting::ResetForTests() { H().setting.reset(); }

bool GameSetting::LoadJson(std::string_view text, std::string_view source) {
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::LogError("GameSetting : " + std::string(source) + " is not a JSON object; every switch stays off");
    return false;
  }
  struct Switch {
    const char* name;
    bool GameSetting::*flag;
  };
  static constexpr Switch kSwitches[] = {
      {"ROUTE_ALL_UNLOCK", &GameSetting::ROUTE_ALL_UNLOCK}, {"SKIP_MODE", &GameSetting::SKIP_MODE},
      {"Cheat_DebugLog_Mode", &GameSetting::Cheat_DebugLog_Mode}, {"VERBOSE", &GameSetting::VERBOSE},
      {"FREE", &GameSetting::FREE}, {"PV", &GameSetting::PV},
  };
  for (const Switch& s : kSwitches) {
    auto it = json.find(s.name);
    if (it == json.end()) continue;
    if (it->is_boolean()) {
      this->*s.flag = it->get<bool>();
    } else {
      engine::LogError("GameSetting : " + std::string(source) + " : " + s.name + " is not true or false");
    }
  }
  return true;
}

bool GameSetting::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::LogWarning("GameSetting : " + path + " not found; every switch stays off");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadJson(text.str(), path);
}

}  // namespace vask::global
