#pragma once
// The prologue title card: its picture covering the screen, the title over the subtitle, then a tap.
#include <functional>

#include "chat/outcome/OutcomeCardUIComponent.h"

namespace engine {
class Image;
}

namespace vask::ui {

class PrologueUIComponent : public OutcomeCardUIComponent {
 public:
  static constexpr int TitleTextFont = 42;
  static constexpr int SubtitleTextFont = 80;
  static constexpr float FadeSeconds = 1;

  engine::Image* image = nullptr;
  engine::Text* titleText = nullptr;

  void Show(int dataId, std::function<void()> onInteracted);

  static void DeclareFields(engine::FieldTable<PrologueUIComponent>& table);
};

}  // namespace vask::ui
