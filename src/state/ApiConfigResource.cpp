// The game's own settings of the service, from the resource installed with the build.
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "state/ApiConfig.h"

namespace Fernhollow::API {

namespace {

std::optional<ApiConfig>& Stored() {
  static std::optional<ApiConfig> config;
  return config;
}

}  // namespace

const ApiConfig& ApiConfig::Current() {
  auto& stored = Stored();
  if (!stored) {
    std::string why = "the file is missing";
    if (auto text = engine::Resources::LoadText(SettingsResource)) {
      if (auto config = FromJson(*text, &why)) stored = std::move(config);
    }
    if (!stored) {
      engine::LogError("ApiConfig: " + std::string(SettingsResource) + ": " + why + "; the game-data service is off");
      stored = ApiConfig{};
    }
  }
  return *stored;
}

void ApiConfig::SetCurrent(std::optional<ApiConfig> config) { Stored() = std::move(config); }

}  // namespace Fernhollow::API
