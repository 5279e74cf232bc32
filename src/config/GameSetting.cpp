/*
 * Holds the developer switches in one lazily created object and fills them from JSON. Instance
 * loads the bundled resource on first use; LoadFile reads a file and shares LoadJson with it.
 */
#include "config/GameSetting.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/base/LimitedRead.h"

namespace vask::global {

namespace {
// Keeping the pointer in a function's static lets Instance and ResetForTests share it.
std::unique_ptr<GameSetting>& Holder() {
  static std::unique_ptr<GameSetting> setting;
  return setting;
}
}  // namespace

GameSetting& GameSetting::Instance() {
  auto& setting = Holder();
  if (!setting) {
    setting = std::make_unique<GameSetting>();
    // A missing resource is logged by Resources; the switches then stay off.
    if (auto text = engine::Resources::LoadText(ResourcePath)) setting->LoadJson(*text, ResourcePath);
  }
  return *setting;
}

// The next Instance call loads the resource afresh; references obtained earlier dangle after this.
void GameSetting::ResetForTests() { Holder().reset(); }

bool GameSetting::LoadJson(std::string_view text, std::string_view source) {
  // With exceptions turned off, malformed text yields a discarded value, which the next check
  // catches.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::LogError("GameSetting : " + std::string(source) + " is not a JSON object; every switch stays off");
    return false;
  }
  struct Switch {
    const char* name;
    bool GameSetting::*flag;
  };
  // A new switch needs an entry here, or its JSON key is ignored.
  static constexpr Switch kSwitches[] = {
      {"ROUTE_ALL_UNLOCK", &GameSetting::ROUTE_ALL_UNLOCK}, {"SKIP_MODE", &GameSetting::SKIP_MODE},
      {"Cheat_DebugLog_Mode", &GameSetting::Cheat_DebugLog_Mode}, {"VERBOSE", &GameSetting::VERBOSE},
      {"FREE", &GameSetting::FREE}, {"PV", &GameSetting::PV},
      {"UseStoreLoginGate", &GameSetting::UseStoreLoginGate},
  };
  for (const Switch& s : kSwitches) {
    auto it = json.find(s.name);
    // An absent key leaves the switch at its current value, so a second load overlays the first.
    if (it == json.end()) continue;
    if (it->is_boolean()) {
      this->*s.flag = it->get<bool>();
    } else {
      // A wrongly typed value skips only its own switch; the rest still apply and the result is
      // still true.
      engine::LogError("GameSetting : " + std::string(source) + " : " + s.name + " is not true or false");
    }
  }
  return true;
}

bool GameSetting::LoadFile(const std::string& path) {
  std::string error;
  auto text = engine::ReadLimitedText(path, engine::kMaxTextFileBytes, error);
  if (!text) {
    engine::LogWarning("GameSetting : " + error + "; every switch stays off");
    return false;
  }
  return LoadJson(*text, path);
}

}  // namespace vask::global
