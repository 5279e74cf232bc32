#pragma once
// A text object of a template that shows an interface text names its id there ("InterfaceLabel", field
// "textId"), so that the screen and the story tool's fit check read one place: the screen shows the text (or
// fills the text's {0} in), the tool lays every language of it out in that object's box.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class InterfaceLabel : public engine::Component {
 public:
  int textId = -1;  // a row of the interface text table; none below 0

  static void DeclareFields(engine::FieldTable<InterfaceLabel>& table);
};

// The interface text id that `object` names; -1 when it (or the pointer) names none.
int InterfaceLabelId(const engine::GameObject* object);
int InterfaceLabelId(const engine::Component* onObject);
// That text in the current language; empty when the object names none.
std::string InterfaceLabelText(const engine::Component* onObject);
// Every object under `root` (itself and inactive ones included) that names an interface text shows it in
// the current language.
void ShowInterfaceLabels(engine::GameObject* root);

}  // namespace vask::ui
