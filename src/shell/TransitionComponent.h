#pragma once
// Screen fades by preset: covers the screen (out) or uncovers it (in) and runs an action when done. The
// fade itself advances in the app's frame hook.
#include <functional>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenFade.h"

namespace vask::util {

class TransitionComponent : public engine::Component {
 public:
  // The instance in the scene, found by type on first use; null when the scene has none.
  static TransitionComponent* Get() { return engine::Scene::FindObjectOfType<TransitionComponent>(true); }

  // Preset `id` (-1 keeps the current look) over `time` seconds; returns the duration used.
  float FadeOut(int id, float time, std::function<void()> onCompleteAction) {
    auto& fade = engine::ScreenFade::Get();
    if (id != -1) fade.ApplyPreset(id, true);
    fade.SetDuration(time);
    fade.FadeOut(std::move(onCompleteAction));
    return time;
  }
  float FadeIn(int id, float time, std::function<void()> onCompleteAction) {
    auto& fade = engine::ScreenFade::Get();
    if (id != -1) fade.ApplyPreset(id, false);
    fade.SetDuration(time);
    fade.FadeIn(std::move(onCompleteAction));
    return time;
  }
};

}  // namespace vask::util
