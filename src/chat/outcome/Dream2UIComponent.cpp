#include "chat/outcome/Dream2UIComponent.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace vask::ui {

void Dream2UIComponent::Show(int id, Parameter type, std::function<void(Parameter)> callback) {
  onComplete = std::move(callback);
  m_value = id;
  m_type = type;
  if (type != Parameter::Dream2) {
    engine::LogWarning("type wrong !!!");
    return;
  }
  Owner()->SetActive(true);
}

}  // namespace vask::ui
