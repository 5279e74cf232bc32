#include "engine/ui/FrameLoop.h"

#include <SDL.h>

#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"

namespace engine {

FrameLoop::FrameLoop(Window& window, std::function<bool()> draw) : window_(window), draw_(std::move(draw)) {
  hook_ = Runtime::AddHook(FramePhase::Draw, [this] { drew_ = draw_(); });
}

FrameLoop::~FrameLoop() { Runtime::RemoveHook(hook_); }

bool FrameLoop::Frame(double seconds) {
  bool presented = false;
  // A new renderer may come with a new, empty window (SDL remakes it for GL): the last frame's picture goes
  // there at once, drawn whole, rather than after this frame's work.
  if (window_.UpdateRenderer() && draw_()) {
    window_.Present();
    presented = true;
  }
  drew_ = false;
  Runtime::Step(seconds);
  if (drew_) {
    window_.Present();
    presented = true;
  }
  presented_ = presented;
  return presented_;
}

double FrameLoop::SleepSeconds(bool waitingOnTime, bool presented, bool presentPaces, double spentSeconds,
                               double neededRate) {
  if (!waitingOnTime) return -1.0;
  const bool slow = neededRate > 0 && neededRate < kMaxFramesPerSecond;
  if (presented && presentPaces && !slow) return 0.0;
  double rest = 1.0 / (slow ? neededRate : kMaxFramesPerSecond) - spentSeconds;
  return rest > 0 ? rest : 0.0;
}

void FrameLoop::Wait(double spentSeconds) {
  const bool waiting = Runtime::IsWaitingOnTime();
  double sleep = SleepSeconds(waiting, presented_, window_.PresentPaces(), spentSeconds,
                              waiting ? Runtime::FrameRateNeeded() : 0);
  if (sleep < 0)
    SDL_WaitEventTimeout(nullptr, window_.RendererPending() ? kRendererPendingWaitMs : kIdleWaitMs);
  else if (sleep > 0)
    SDL_Delay(static_cast<Uint32>(sleep * 1000 + 0.5));
}

}  // namespace engine
