#pragma once
// The card of an ending or a dream: its picture and text from the End table, then a tap leads on, to the
// ending credits or back into the story at its restart point.
#include <functional>

#include "chat/outcome/OutcomeCardUIComponent.h"
#include "data/rows/TagManager.h"

namespace engine {
class Image;
}

namespace vask::ui {

class EndingCreditUIComponent;

class EndUIComponent : public OutcomeCardUIComponent {
 public:
  using Parameter = TagManager::Table::Tag::Parameter;

  // The picture's width on the card.
  static constexpr float ImageWidth = 912;
  static constexpr float FadeOutSeconds = 3;
  static constexpr float FadeInSeconds = 1;
  static constexpr float TapFadeOutSeconds = 1;
  static constexpr float DreamFadeOutSeconds = 2;

  engine::Image* endImage = nullptr;
  engine::Text* subTitleText = nullptr;
  engine::Text* contentText = nullptr;
  // The credits an ending leads to; found in the scene when not set.
  EndingCreditUIComponent* endingCreditUIComponent = nullptr;

  // Shows the card of End row `id` as `type` (End or Dream) after a 3-second fade-out; `callback` hears the
  // kind when it is done.
  virtual void Show(int id, Parameter type, std::function<void(Parameter)> callback);

  int m_value = 0;
  Parameter m_type = Parameter::None;
  std::function<void(Parameter)> onComplete;

  static void DeclareFields(engine::FieldTable<EndUIComponent>& table);

 private:
  void Build();
  void OnEndingTapped();
  void OnDreamTapped();
  EndingCreditUIComponent* Credits();
};

}  // namespace vask::ui
