#pragma once
// A stand-in for a panel of the game screen that is hidden until the player goes there: the template
// "prefab" names is built in its place, with its name and active flag, when the screen first needs it, so
// that a start to the title does not build the settings, the store, the detail popups and the outcome
// screens.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class DeferredPanel : public engine::Component {
 public:
  std::string prefab;

  // Builds the template in the stand-in's place (same parent, sibling index, name and active flag) and
  // destroys the stand-in; the panel wakes only once it sits there. Null (logged) when the template cannot
  // be built, and for a stand-in already built.
  engine::GameObject* Build();

  static void DeclareFields(engine::FieldTable<DeferredPanel>& table);

 private:
  bool built_ = false;
};

}  // namespace vask::ui
