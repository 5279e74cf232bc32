#pragma once
// Developer switches, loaded once from the resource "GameSettingData/GameSetting" (a JSON file of bools) and
// kept. A release build ships every switch off; a missing or broken resource leaves them off.
#include <string>
#include <string_view>

namespace vask::global {

class GameSetting {
 public:
  // Every achievement, hint, history entry, route and character reads as unlocked.
  bool ROUTE_ALL_UNLOCK = false;
  // Raises the highest chat speed to 50.
  bool SKIP_MODE = false;
  // Enables the developer overlay on the back key.
  bool Cheat_DebugLog_Mode = false;
  bool VERBOSE = false;
  bool FREE = false;
  bool PV = false;
  // The store's login window gates the title (phones of the Chinese store); off on the desktop.
  bool UseStoreLoginGate = false;

  static constexpr std::string_view ResourcePath = "GameSettingData/GameSetting";

  // Loaded on first use from the engine's resources (engine::Resources, "GameSettingData/GameSetting").
  static GameSetting& Instance();
  // Forgets the loaded switches; the next Instance() loads again.
  static void ResetForTests();

  // Parses the JSON text; unknown keys are ignored, a key that is not a bool is logged and stays off.
  // Returns false (and logs, naming `source`) when the text is not a JSON object.
  bool LoadJson(std::string_view text, std::string_view source);
  bool LoadFile(const std::string& path);
};

}  // namespace vask::global
