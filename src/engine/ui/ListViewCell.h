#pragma once
// The base of a cell of a ListView: a component on the root of a cell template's instance. The list keeps
// cells of one template together for reuse; a cell that scrolls out of view is deactivated and recycled.
#include <string>

#include "engine/scene/Component.h"

namespace engine {

template <class T>
class FieldTable;

class ListViewCell : public Component {
 public:
  // Which template the cell was made from; cells are reused only for the same template.
  const std::string& TemplateId() const { return templateId_; }
  // The data index the cell shows, and its position among the cells of the list (the same for a list
  // that does not loop); -1 while recycled.
  int DataIndex() const { return dataIndex_; }
  int CellIndex() const { return cellIndex_; }
  // Whether the cell is in view (false once recycled).
  bool Active() const { return active_; }

  // Called when the list asks the visible cells to refresh their content without a reload.
  virtual void RefreshCellView() {}

  static void DeclareFields(FieldTable<ListViewCell>& table);

 private:
  friend class ListView;
  std::string templateId_;
  int dataIndex_ = -1;
  int cellIndex_ = -1;
  int shownIndex_ = -1;  // the data index shown before it was recycled
  bool active_ = false;
};

}  // namespace engine
