/*
 * Resolves the labels that templates put on their objects into text ids, table columns and
 * finished strings. The lookups accept null and answer -1 or an empty value, so callers need not
 * check for a label first.
 */
#include "shell/kit/InterfaceLabel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "text/StringTable.h"

namespace vask::ui {

void InterfaceLabel::DeclareFields(engine::FieldTable<InterfaceLabel>& t) {
  t.Field("textId", &InterfaceLabel::textId)
      .Field("column", &InterfaceLabel::column)
      .Field("hintColumn", &InterfaceLabel::hintColumn)
      .Field("grows", &InterfaceLabel::grows);
}

std::string InterfaceTextById(int textId) { return Manager::StringTable().Lang(textId).content; }

std::string_view InterfaceLabelColumn(const engine::Component* onObject, bool hint) {
  const InterfaceLabel* label = onObject && onObject->Owner() ? onObject->Owner()->GetComponent<InterfaceLabel>() : nullptr;
  if (!label) return {};
  // The view points into the label's own string: use it before the label goes or its column
  // changes.
  return hint ? std::string_view(label->hintColumn) : std::string_view(label->column);
}

int InterfaceLabelId(const engine::GameObject* object) {
  const InterfaceLabel* label = object ? object->GetComponent<InterfaceLabel>() : nullptr;
  // Any negative id is reported as -1, so callers can test for below zero.
  return label && label->textId >= 0 ? label->textId : -1;
}

int InterfaceLabelId(const engine::Component* onObject) { return InterfaceLabelId(onObject ? onObject->Owner() : nullptr); }

std::string InterfaceLabelText(const engine::Component* onObject) {
  const int id = InterfaceLabelId(onObject);
  return id < 0 ? std::string() : InterfaceTextById(id);
}

void ShowInterfaceLabels(engine::GameObject* root) {
  if (!root) return;
  root->ForEachInTree([](engine::GameObject& object) {
    const int id = InterfaceLabelId(&object);
    // Objects without an id, including those that name only a column, keep the text they have.
    if (id < 0) return;
    if (auto* text = object.GetComponent<engine::Text>()) text->SetText(InterfaceTextById(id));
  });
}

}  // namespace vask::ui
