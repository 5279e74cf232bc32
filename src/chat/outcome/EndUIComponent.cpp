#include "chat/outcome/EndUIComponent.h"

#include <utility>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace vask::ui {

void EndUIComponent::Show(int id, Parameter type, std::function<void(Parameter)> callback) {
  engine::LogInfo(engine::Format("EndUIComponent.Show, End:ID:{0}, Type:{1}", id, static_cast<int>(type)));
  onComplete = std::move(callback);
  m_value = id;
  m_type = type;
  Owner()->SetActive(true);
}

}  // namespace vask::ui
