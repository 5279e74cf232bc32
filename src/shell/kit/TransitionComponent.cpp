#include "shell/kit/TransitionComponent.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"
#include "engine/ui/ScreenFade.h"

namespace vask::util {
namespace {

TransitionComponent*& Cached() {
  static TransitionComponent* instance = nullptr;
  return instance;
}

// The actions of fades asked for and not yet ended, oldest first, each with its request's number. The
// engine's fade keeps only the newest callback; that callback runs every action up to its own.
struct PendingActions {
  struct Entry {
    uint64_t number;
    std::function<void()> action;
  };
  std::deque<Entry> entries;
  uint64_t next = 0;
  bool running = false;
};

PendingActions& Pending() {
  static PendingActions pending;
  return pending;
}

// Registers `action` and returns the callback to hand to the engine's fade.
std::function<void()> Track(std::function<void()> action) {
  PendingActions& pending = Pending();
  // With no fade running and no action being run, what is left belongs to fades that were dropped with the
  // fade itself (a reset), not to any fade that can still end.
  if (!engine::ScreenFade::Get().IsFading() && !pending.running) pending.entries.clear();
  const uint64_t number = ++pending.next;
  pending.entries.push_back({number, std::move(action)});
  return [number] {
    PendingActions& queue = Pending();
    const bool outer = !queue.running;
    queue.running = true;
    while (!queue.entries.empty() && queue.entries.front().number <= number) {
      std::function<void()> due = std::move(queue.entries.front().action);
      queue.entries.pop_front();
      if (due) due();
    }
    if (outer) queue.running = false;
  };
}

}  // namespace

TransitionComponent* TransitionComponent::Get() {
  TransitionComponent*& cached = Cached();
  if (!cached || cached->IsDestroyed()) cached = engine::Scene::FindObjectOfType<TransitionComponent>(true);
  return cached;
}

TransitionComponent::TransitionComponent() = default;

TransitionComponent::~TransitionComponent() {
  if (Cached() == this) Cached() = nullptr;
}

void TransitionComponent::Awake() {
  // The app loads the presets at start; a scene set up without it gathers them here.
  engine::ScreenFade& fade = engine::ScreenFade::Get();
  if (fade.PresetCount() > 0 || engine::Resources::Root().empty()) return;
  const std::string folder = engine::Resources::Root() + "/" + std::string(PresetDataPath);
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) fade.LoadPresets(folder);
}

int TransitionComponent::PresetCount() const { return engine::ScreenFade::Get().PresetCount(); }

void TransitionComponent::SetTransitionShader(int id, bool setTransitionColor) {
  engine::ScreenFade& fade = engine::ScreenFade::Get();
  const int index = id >= 0 && id < fade.PresetCount() ? id : 0;
  fade.ApplyPreset(index, setTransitionColor);
}

float TransitionComponent::FadeOut(int id, float time, std::function<void()> onCompleteAction) {
  engine::ScreenFade& fade = engine::ScreenFade::Get();
  if (id != -1) SetTransitionShader(id, true);
  fade.SetDuration(engine::Tweens::MotionSeconds(time));
  fade.FadeOut(Track(std::move(onCompleteAction)));
  return time;
}

float TransitionComponent::FadeIn(int id, float time, std::function<void()> onCompleteAction) {
  engine::ScreenFade& fade = engine::ScreenFade::Get();
  if (id != -1) SetTransitionShader(id, false);
  fade.SetDuration(engine::Tweens::MotionSeconds(time));
  fade.FadeIn(Track(std::move(onCompleteAction)));
  return time;
}

}  // namespace vask::util
