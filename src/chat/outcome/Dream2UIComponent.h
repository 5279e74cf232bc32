#pragma once
// The interlude card shown over the chat; the story position does not change.
#include <functional>

#include "data/rows/TagManager.h"
#include "engine/scene/Component.h"

namespace vask::ui {

class Dream2UIComponent : public engine::Component {
 public:
  using Parameter = TagManager::Table::Tag::Parameter;

  // Shows the interlude of End row `id`; any kind other than Dream2 logs "type wrong !!!" and shows nothing.
  virtual void Show(int id, Parameter type, std::function<void(Parameter)> callback);

  int m_value = 0;
  Parameter m_type = Parameter::None;
  std::function<void(Parameter)> onComplete;
};

}  // namespace vask::ui
