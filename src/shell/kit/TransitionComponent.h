#pragma once
// The single full-screen fade of the game: covers the screen (out) or uncovers it (in) with the look of a
// designer-made preset from "Transition Data/", and runs an action when done. The engine's ScreenFade draws
// it and the app's frame hook advances it. A fade asked for while another runs takes over the screen, and
// the earlier fade's action still runs, once, before the later one's: actions run in the order the fades
// were asked for, when the fade that took over ends.
#include <functional>
#include <string_view>

#include "engine/scene/Component.h"

namespace vask::util {

class TransitionComponent : public engine::Component {
 public:
  static constexpr std::string_view PresetDataPath = "Transition Data/";

  // The instance in the scene (inactive ones included), cached; null when the scene has none.
  static TransitionComponent* Get();

  TransitionComponent();
  ~TransitionComponent() override;

  // Preset `id` (-1 keeps the look of the previous fade) over `time` seconds; returns `time`. A fade-out
  // takes the preset's colour; a fade-in keeps the colour the screen was faded out to.
  float FadeOut(int id, float time, std::function<void()> onCompleteAction);
  float FadeIn(int id, float time, std::function<void()> onCompleteAction);
  // Applies preset `id` (one outside the list means preset 0); its colour only when `setTransitionColor`.
  void SetTransitionShader(int id, bool setTransitionColor);

  int PresetCount() const;

 protected:
  void Awake() override;
};

}  // namespace vask::util
