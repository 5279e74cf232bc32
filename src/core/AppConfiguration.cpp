#include "core/AppConfiguration.h"

#include <SDL.h>

#include <atomic>

namespace CoreSystem {

namespace {
std::atomic<int> g_targetFrameRate{0};
}

void AppConfiguration::Init() {
  targetFrameRate_ = 60;
  orientation_ = ScreenOrientation::Portrait;
  sleepTimeout_ = NeverSleep;
  g_targetFrameRate = targetFrameRate_;
  // Phones read the orientation hint when the window opens; the desktop window is portrait by its size.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();
}

int AppConfiguration::CurrentTargetFrameRate() { return g_targetFrameRate; }

}  // namespace CoreSystem
