#pragma once
// The interlude card shown over the chat at once, without a fade; a tap hides it and the chat goes on.
#include <functional>

#include "chat/outcome/OutcomeCardUIComponent.h"
#include "data/rows/TagManager.h"

namespace engine {
class Image;
}

namespace vask::ui {

class Dream2UIComponent : public OutcomeCardUIComponent {
 public:
  using Parameter = TagManager::Table::Tag::Parameter;

  engine::Image* endImage = nullptr;
  engine::Text* subTitleText = nullptr;
  engine::Text* contentText = nullptr;

  // Shows the interlude of End row `id`; any kind other than Dream2 logs "type wrong !!!" and shows nothing.
  virtual void Show(int id, Parameter type, std::function<void(Parameter)> callback);

  int m_value = 0;
  Parameter m_type = Parameter::None;
  std::function<void(Parameter)> onComplete;

  static void DeclareFields(engine::FieldTable<Dream2UIComponent>& table);

 private:
  void OnTapped();
};

}  // namespace vask::ui
