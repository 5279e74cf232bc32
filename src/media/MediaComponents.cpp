/*
 * Ties each media component type to the string under which the engine's component registry knows
 * it, through RegisterOnce.
 */
#include "media/MediaComponents.h"

#include "engine/ui/ComponentRegistry.h"
#include "media/GlobalSoundComponent.h"
#include "media/MovieManager.h"

namespace vask::media {

void RegisterMediaComponents() {
  auto& registry = engine::ComponentRegistry::Get();
  registry.RegisterOnce<util::GlobalSoundComponent>("GlobalSoundComponent");
  registry.RegisterOnce<MovieManager>("MovieManager");
}

}  // namespace vask::media
