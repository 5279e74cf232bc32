#pragma once
// One entry of the checkpoint list: the checkpoint's title once its route is unlocked ("????" before), and a
// tap that asks to restart there.
#include "engine/scene/Component.h"

class Checkpoint;

namespace engine {
class GameObject;
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace engine
namespace vask::UIExtension {
class Button;
}

namespace vask::ui {

class TimeLineRouteItem : public engine::Component {
 public:
  engine::Image* m_bgImg = nullptr;
  UIExtension::Button* m_btn = nullptr;
  engine::Text* m_text = nullptr;
  engine::GameObject* m_checkIco = nullptr;
  engine::GameObject* m_xIco = nullptr;
  engine::GameObject* m_moreIco = nullptr;

  void Initialize(float posY, const ::Checkpoint& data);
  float GetHeight() const;
  void TransitToCheckpoint();
  const ::Checkpoint* Data() const { return m_data; }

  static void DeclareFields(engine::FieldTable<TimeLineRouteItem>& table);

 private:
  const ::Checkpoint* m_data = nullptr;
  bool clickBound_ = false;
};

}  // namespace vask::ui
