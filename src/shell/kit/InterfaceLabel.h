#pragma once
// A text object of a template that shows an interface text names it there ("InterfaceLabel"): by its id
// ("textId"), or, where the screen shows a row of a table, by the column that holds the row's text id
// ("column": "Route.titleID"; "hintColumn" for what a locked collection entry shows instead when its hint
// is on). The screen shows what its template names (or fills the text's {0} in), and
// the story tool's fit check lays every language of those texts out in that object's box: one place for both.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class InterfaceLabel : public engine::Component {
 public:
  int textId = -1;     // a row of the interface text table; none below 0
  std::string column;      // "Table.field": the text id a row of that table holds; empty for none
  std::string hintColumn;  // the same for the hint a locked entry shows
  bool grows = false;      // the box grows with its text (a scrolling panel): only its width limits it

  static void DeclareFields(engine::FieldTable<InterfaceLabel>& table);
};

// The interface text id that `object` names; -1 when it (or the pointer) names none.
int InterfaceLabelId(const engine::GameObject* object);
int InterfaceLabelId(const engine::Component* onObject);
// That text in the current language; empty when the object names none.
std::string InterfaceLabelText(const engine::Component* onObject);
// Every object under `root` (itself and inactive ones included) that names an interface text by its id
// shows it in the current language.
void ShowInterfaceLabels(engine::GameObject* root);

// The column "Table.field" that the object names (its hint column with `hint`); empty when none.
std::string_view InterfaceLabelColumn(const engine::Component* onObject, bool hint = false);
std::string InterfaceTextById(int textId);

// The text id that `row` holds in the column its object names (the hint column with `hint`); -1 when the
// object names no such column of Row's table.
template <class Row>
int RowLabelTextId(const Row& row, const engine::Component* onObject, bool hint = false) {
  const std::string_view column = InterfaceLabelColumn(onObject, hint);
  const std::string_view table = Row::TableName();
  if (column.size() <= table.size() || column.substr(0, table.size()) != table || column[table.size()] != '.') return -1;
  const std::string_view field = column.substr(table.size() + 1);
  int id = -1;
  Row::Fields(row, [&](std::string_view name, const auto& value) {
    if constexpr (std::is_integral_v<std::decay_t<decltype(value)>>)
      if (name == field) id = static_cast<int>(value);
  });
  return id;
}

// The text of that id in the current language; empty when the object names no column of Row's table.
template <class Row>
std::string RowLabelText(const Row& row, const engine::Component* onObject, bool hint = false) {
  const int id = RowLabelTextId(row, onObject, hint);
  return id < 0 ? std::string() : InterfaceTextById(id);
}

}  // namespace vask::ui
