#pragma once
// The card of an ending or a dream: its picture and text from the End table, then a tap leads on.
#include <functional>

#include "data/rows/TagManager.h"
#include "engine/scene/Component.h"

namespace vask::ui {

class EndUIComponent : public engine::Component {
 public:
  using Parameter = TagManager::Table::Tag::Parameter;

  // Shows the card of End row `id` as `type` (End or Dream); `callback` hears the kind when it is done.
  virtual void Show(int id, Parameter type, std::function<void(Parameter)> callback);

  int m_value = 0;
  Parameter m_type = Parameter::None;
  std::function<void(Parameter)> onComplete;
};

}  // namespace vask::ui
