#pragma once
// The route title panel: the title of an unlocked route, sliding in from the right; the close button, a tap
// anywhere on it and the back key close it.
#include "collections/CollectionKit.h"
#include "engine/ui/PointerEvents.h"

class Route;

namespace engine {
class Text;
}
namespace vask::UIExtension {
class Button;
}

namespace vask::ui {

class TimeLineRouteInfoUI : public CollectionPanelUIComponent, public engine::IPointerClickHandler {
 public:
  UIExtension::Button* m_closeBtn = nullptr;
  engine::Text* m_text = nullptr;

  static TimeLineRouteInfoUI* Find();

  void Initialize() override;
  void Show(const ::Route& route);
  // Click sound, then the slide out.
  void Close() override;
  void OnPointerClick(engine::PointerEventData& event) override;

  static void DeclareFields(engine::FieldTable<TimeLineRouteInfoUI>& table);

 private:
  bool closeBound_ = false;
};

}  // namespace vask::ui
