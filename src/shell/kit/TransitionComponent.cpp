#include "shell/kit/TransitionComponent.h"

#include <filesystem>
#include <string>
#include <utility>

#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenFade.h"

namespace vask::util {
namespace {

TransitionComponent*& Cached() {
  static TransitionComponent* instance = nullptr;
  return instance;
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
  fade.SetDuration(time);
  fade.FadeOut(std::move(onCompleteAction));
  return time;
}

float TransitionComponent::FadeIn(int id, float time, std::function<void()> onCompleteAction) {
  engine::ScreenFade& fade = engine::ScreenFade::Get();
  if (id != -1) SetTransitionShader(id, false);
  fade.SetDuration(time);
  fade.FadeIn(std::move(onCompleteAction));
  return time;
}

}  // namespace vask::util
