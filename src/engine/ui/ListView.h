#pragma once
// A vertical recycling list on a ScrollRect: a data source tells the number of cells, the size of each and
// fills the cell for an index; the list creates cells only for what is in view (plus cells that touch its
// edges) and reuses cells that leave it, per template. The content runs from the top padding down; the
// scroll position is how far its top is scrolled above the viewport's top (0 at the start).
//
// Cells belong to the list: give them up with ClearActive / ClearAll, never destroy one directly. A reload,
// clear or scroll asked from inside the list's own callbacks (a cell request, a visibility notice) runs
// right after the list has finished the work it was doing.
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/ui/ListViewCell.h"

namespace engine {

class ListView;
class ScrollRect;
class Template;
template <class T>
class FieldTable;

class ListViewDataSource {
 public:
  virtual ~ListViewDataSource() = default;
  virtual int GetNumberOfCells(ListView& list) = 0;
  // Height of the cell for `dataIndex`, in the list's units.
  virtual float GetCellViewSize(ListView& list, int dataIndex) = 0;
  // The heights of all cells at once, `sizes` holding one place per cell: the same values GetCellViewSize
  // gives (the default asks it for each). A source that keeps its sizes together fills them in one pass,
  // which a reload of a long list does on every call.
  virtual void GetCellViewSizes(ListView& list, std::span<float> sizes);
  // The filled cell for `dataIndex`: take it from list.GetCellView(template, id) and fill it. Null for no
  // cell (the place stays empty).
  virtual ListViewCell* GetCellView(ListView& list, int dataIndex, int cellIndex) = 0;
};

class ListView : public Component {
 public:
  void SetDataSource(ListViewDataSource* source) { dataSource_ = source; }
  ListViewDataSource* DataSource() const { return dataSource_; }
  // The scroll area on the same object unless set.
  ScrollRect* GetScrollRect() const;
  void SetScrollRect(ScrollRect* scrollRect);

  float PaddingTop() const { return paddingTop_; }
  void SetPaddingTop(float v) { paddingTop_ = v; }
  float PaddingBottom() const { return paddingBottom_; }
  void SetPaddingBottom(float v) { paddingBottom_ = v; }
  float Spacing() const { return spacing_; }
  void SetSpacing(float v) { spacing_ = v; }

  // Asks the data source again for the number and sizes of the cells, lays the content out and scrolls
  // to `scrollPositionFactor` of the scroll size (0 the start, 1 the end). Every cell is refilled.
  void ReloadData(float scrollPositionFactor = 0.0f);
  // Calls RefreshCellView on every visible cell.
  void RefreshActiveCellViews();

  float ScrollPosition() const;
  // Clamped to 0 … ScrollSize().
  void SetScrollPosition(float position);
  // How far the content can scroll: content size minus the viewport's height, not below 0.
  float ScrollSize() const;
  // Height of the viewport (the area that shows cells).
  float ScrollRectSize() const;
  // Height of the whole content: paddings, cells and spacing, as of the last reload.
  float ContentSize() const { return contentSize_; }
  int NumberOfCells() const { return static_cast<int>(sizes_.size()); }
  // Offset of a cell's top from the content's top, as of the last reload.
  float CellOffset(int dataIndex) const;
  // The scroll position that puts the top of the cell at the viewport's top (clamped).
  float ScrollPositionForDataIndex(int dataIndex) const;

  // First and last data index in view; -1 when nothing is.
  int StartDataIndex() const { return start_; }
  int EndDataIndex() const { return end_; }

  // A recycled cell of the template, or a new instance of it under the content. `templateId` names the
  // template for reuse. Null (logged) when the instance has no ListViewCell.
  ListViewCell* GetCellView(const Template& cellTemplate, std::string_view templateId);
  // The visible cell that shows `dataIndex`, or null.
  ListViewCell* GetActiveCell(int dataIndex) const;
  size_t ActiveCellCount() const { return active_.size(); }
  size_t RecycledCellCount() const;
  const std::vector<ListViewCell*>& ActiveCells() const { return active_; }

  // Recycles the visible cells (they are hidden, kept for reuse).
  void ClearActive();
  // Destroys the recycled cells.
  void ClearRecycled();
  // Destroys every cell; the list shows nothing until the next reload.
  void ClearAll();

  // A cell became visible or hidden (see ListViewCell::Active()).
  std::function<void(ListViewCell&)> onCellViewVisibilityChanged;
  // The list scrolled: the list, the scroll area's normalised position, the scroll position.
  std::function<void(ListView&, Vector2, float)> onScrolled;

  static void DeclareFields(FieldTable<ListView>& table);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void Bind();
  void Unbind();
  GameObject* Content() const;
  void PrepareContent();
  void ApplyContentPosition(float position);
  // Brings the set of cells in line with the visible range.
  void RefreshVisible();
  void RefreshNow();
  void ClearActiveNow();
  void Recycle(ListViewCell* cell);
  void Place(ListViewCell* cell, int dataIndex);

  ListViewDataSource* dataSource_ = nullptr;
  ScrollRect* scrollRect_ = nullptr;
  int listenerId_ = 0;
  ScrollRect* boundTo_ = nullptr;
  float paddingTop_ = 0;
  float paddingBottom_ = 0;
  float spacing_ = 0;

  std::vector<float> sizes_;
  std::vector<float> offsets_;  // top of each cell
  std::vector<float> ends_;     // bottom of each cell
  std::vector<float> fresh_;    // sizes being asked for, reused
  // The top padding and spacing the offsets were summed with (NaN: none yet).
  float laidPaddingTop_ = std::numeric_limits<float>::quiet_NaN();
  float laidSpacing_ = std::numeric_limits<float>::quiet_NaN();
  float contentSize_ = 0;
  int start_ = -1;
  int end_ = -1;
  float laidOutViewport_ = -1;

  std::vector<ListViewCell*> active_;   // sorted by data index
  std::vector<ListViewCell*> scratch_;  // reused while refreshing
  int requesting_ = -1;                 // the index the data source is being asked to fill
  std::map<std::string, std::vector<ListViewCell*>, std::less<>> recycled_;
  // Set while cells are being handed out or recycled; what is asked meanwhile waits in deferred_.
  bool busy_ = false;
  std::vector<std::function<void()>> deferred_;
  bool Defer(std::function<void()> fn);
  void RunDeferred();
};

}  // namespace engine
