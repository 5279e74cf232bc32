/*
 * Shows a long list with active cells only for the entries that touch the viewport. ReloadData
 * asks the data source for the sizes, sums them into offsets_ and ends_ and sets the content's
 * height; after that, scrolling leads to RefreshNow, which searches those arrays for the visible
 * range, recycles the cells that left it and requests those that entered. active_ stays sorted by
 * data index. busy_ marks such work in progress: a reload, scroll or clear requested meanwhile by
 * the data source or a callback is queued by Defer and run afterwards.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

ScrollRect* ListView::GetScrollRect() const { return scrollRect_ ? scrollRect_ : GetComponent<ScrollRect>(); }

void ListView::SetScrollRect(ScrollRect* scrollRect) {
  // The old listener goes first, while boundTo_ still names the rect that holds it.
  Unbind();
  scrollRect_ = scrollRect;
  Bind();
}

void ListView::Awake() { Bind(); }

void ListView::OnDestroy() { Unbind(); }

void ListView::Bind() {
  ScrollRect* sr = GetScrollRect();
  // Bind may be called again and again, as ReloadData does: a rect already bound keeps its single
  // listener.
  if (!sr || sr == boundTo_) return;
  Unbind();
  boundTo_ = sr;
  listenerId_ = sr->AddOnValueChanged([this](Vector2 normalized) {
    // During a reload this returns at once, since the reload refreshes the cells itself;
    // onScrolled is still told.
    RefreshVisible();
    if (onScrolled) onScrolled(*this, normalized, ScrollPosition());
  });
}

void ListView::Unbind() {
  if (boundTo_ && !boundTo_->IsDestroyed()) boundTo_->RemoveOnValueChanged(listenerId_);
  boundTo_ = nullptr;
  listenerId_ = 0;
}

GameObject* ListView::Content() const {
  ScrollRect* sr = GetScrollRect();
  return sr ? sr->Content() : nullptr;
}

float ListView::ScrollRectSize() const {
  ScrollRect* sr = GetScrollRect();
  return sr ? sr->ViewportSize().y : 0.0f;
}

// Content shorter than the viewport cannot scroll: 300 in a viewport of 500 gives 0, not -200.
float ListView::ScrollSize() const { return std::max(0.0f, contentSize_ - ScrollRectSize()); }

float ListView::ScrollPosition() const {
  GameObject* content = Content();
  // The content moves against the scroll direction: a list scrolled by 120 has its content at y =
  // -120. ApplyContentPosition does the reverse.
  return content ? -content->Transform().AnchoredPosition().y : 0.0f;
}

void ListView::ApplyContentPosition(float position) {
  GameObject* content = Content();
  if (!content) return;
  const Vector2 p = content->Transform().AnchoredPosition();
  content->Transform().SetAnchoredPosition(Vector2{p.x, -position});
}

// True means the call was queued and the caller must return without doing its work.
bool ListView::Defer(std::function<void()> fn) {
  if (!busy_) return false;
  deferred_.push_back(std::move(fn));
  return true;
}

void ListView::RunDeferred() {
  // One at a time: a deferred call may itself defer more.
  while (!deferred_.empty() && !busy_) {
    // Taken out of the queue before it runs, because the call may add to deferred_ and move its
    // elements.
    auto fn = std::move(deferred_.front());
    deferred_.erase(deferred_.begin());
    fn();
  }
}

void ListView::SetScrollPosition(float position) {
  if (Defer([this, position] { SetScrollPosition(position); })) return;
  position = std::clamp(position, 0.0f, ScrollSize());
  ApplyContentPosition(position);
  RefreshVisible();
  if (onScrolled) {
    ScrollRect* sr = GetScrollRect();
    onScrolled(*this, sr ? sr->NormalizedPosition() : Vector2{}, ScrollPosition());
  }
}

float ListView::CellOffset(int dataIndex) const {
  return dataIndex >= 0 && dataIndex < NumberOfCells() ? offsets_[dataIndex] : 0.0f;
}

float ListView::ScrollPositionForDataIndex(int dataIndex) const {
  // A cell near the end may not reach the viewport's top: an offset of 900 with a scroll size of
  // 700 gives 700. An index out of range counts as offset 0.
  return std::clamp(CellOffset(dataIndex), 0.0f, ScrollSize());
}

void ListView::PrepareContent() {
  GameObject* content = Content();
  if (!content) return;
  // The content hangs from the viewport's top and is as tall as the cells need; its width is left as laid out.
  RectTransform& t = content->Transform();
  t.SetAnchorMin(Vector2{t.AnchorMin().x, 0});
  t.SetAnchorMax(Vector2{t.AnchorMax().x, 0});
  t.SetPivot(Vector2{t.Pivot().x, 0});
  t.SetSizeDelta(Vector2{t.SizeDelta().x, contentSize_});
}

// The factor runs from 0 (top) to 1 (end). busy_ is held from the clearing to the refresh, so that
// nested calls do not work on half-built arrays.
void ListView::ReloadData(float scrollPositionFactor) {
  if (Defer([this, scrollPositionFactor] { ReloadData(scrollPositionFactor); })) return;
  Bind();
  if (!Content()) {
    LogError(Format("ListView {0}: no scroll area with a content object to lay the cells in", Owner()->Name()));
    return;
  }
  busy_ = true;
  // The cells go to the pool before the data source is asked for anything, each remembering its
  // index, so that GetCellView can hand it back for the same entry.
  ClearActiveNow();
  const int count = dataSource_ ? std::max(0, dataSource_->GetNumberOfCells(*this)) : 0;
  // Every size is asked again, but offsets are summed again only from the first cell whose size (or whose
  // paddings and spacing) changed: a long list that grew by a cell costs a pass of comparisons.
  fresh_.resize(count);
  if (dataSource_) dataSource_->GetCellViewSizes(*this, fresh_);
  // Compared as bytes, a block at a time (a size that went from 0 to -0 only costs a few more sums). Sizes
  // equal to what was laid out were checked then; only the rest is checked now.
  const int common = paddingTop_ == laidPaddingTop_ && spacing_ == laidSpacing_
                         ? std::min(count, static_cast<int>(sizes_.size()))
                         : 0;
  // For 1000 equal sizes, three blocks match up to 768 and single comparisons go on to 1000. If
  // the list grew to 1001 cells, only the last one is checked and summed below.
  constexpr int kBlock = 256;
  int same = 0;
  while (same + kBlock <= common && std::memcmp(&fresh_[same], &sizes_[same], kBlock * sizeof(float)) == 0)
    same += kBlock;
  while (same < common && std::memcmp(&fresh_[same], &sizes_[same], sizeof(float)) == 0) ++same;
  for (int i = same; i < count; ++i) {
    const float size = fresh_[i];
    // Written as a negation so that NaN, which fails every comparison, is caught along with
    // negative sizes.
    if (!(size >= 0.0f) || !std::isfinite(size)) {
      LogWarning(Format("ListView {0}: cell {1} has the size {2}; 0 is used", Owner()->Name(), i, size));
      fresh_[i] = 0.0f;
    }
  }
  // Swapping keeps both buffers allocated; the old sizes become the space for the next reload.
  sizes_.swap(fresh_);
  offsets_.resize(count);
  ends_.resize(count);
  // With a top padding of 10, a spacing of 5 and the sizes 40 and 60, the offsets are 10 and 55
  // and the ends 50 and 115. A later start picks up the sum from the end of the last unchanged
  // cell.
  float y = same > 0 ? ends_[same - 1] : paddingTop_;
  for (int i = same; i < count; ++i) {
    if (i > 0) y += spacing_;
    offsets_[i] = y;
    y += sizes_[i];
    ends_[i] = y;
  }
  if (count > 0) y = ends_[count - 1];
  laidPaddingTop_ = paddingTop_;
  laidSpacing_ = spacing_;
  contentSize_ = y + paddingBottom_;
  PrepareContent();
  const float position = ScrollSize() * std::clamp(scrollPositionFactor, 0.0f, 1.0f);
  // Movement left over from before the reload would carry the list away from the position set
  // next.
  if (ScrollRect* sr = GetScrollRect()) sr->StopMovement();
  ApplyContentPosition(position);
  RefreshNow();
  busy_ = false;
  // busy_ is already off, so a handler may scroll or reload at once; queued calls run after it.
  if (onScrolled) {
    ScrollRect* sr = GetScrollRect();
    onScrolled(*this, sr ? sr->NormalizedPosition() : Vector2{}, ScrollPosition());
  }
  RunDeferred();
}

void ListViewDataSource::GetCellViewSizes(ListView& list, std::span<float> sizes) {
  for (size_t i = 0; i < sizes.size(); ++i) sizes[i] = GetCellViewSize(list, static_cast<int>(i));
}

void ListView::RefreshActiveCellViews() {
  // RefreshCellView may change active_, so the loop goes by index and reads the size again each
  // turn.
  for (size_t i = 0; i < active_.size(); ++i) active_[i]->RefreshCellView();
}

ListViewCell* ListView::GetCellView(const Template& cellTemplate, std::string_view templateId) {
  auto found = recycled_.find(templateId);
  if (found != recycled_.end() && !found->second.empty()) {
    // The cell that showed this index before, when there is one: refilled with the same entry, it has
    // nothing to lay out again.
    std::vector<ListViewCell*>& pool = found->second;
    // requesting_ is set only while RefreshNow asks for a cell; outside that, the cell recycled
    // last is taken.
    if (requesting_ >= 0)
      for (size_t k = pool.size(); k-- > 0;)
        if (pool[k]->shownIndex_ == requesting_) {
          std::swap(pool[k], pool.back());
          break;
        }
    ListViewCell* cell = pool.back();
    pool.pop_back();
    cell->Owner()->SetActive(true);
    return cell;
  }
  GameObject* content = Content();
  GameObject* instance = cellTemplate.Instantiate(content ? content : Owner());
  if (!instance) {
    LogError(Format("ListView {0}: the cell template {1} made nothing", Owner()->Name(), templateId));
    return nullptr;
  }
  ListViewCell* cell = instance->GetComponent<ListViewCell>();
  if (!cell) {
    LogError(Format("ListView {0}: the cell template {1} has no list cell on its root", Owner()->Name(), templateId));
    // Without a list cell the instance could be neither tracked nor recycled, so it must not stay
    // in the content.
    Destroy(instance);
    return nullptr;
  }
  // Recycle files the cell under this id, so it returns only for requests with the same template
  // id.
  cell->templateId_ = std::string(templateId);
  instance->SetActive(true);
  return cell;
}

ListViewCell* ListView::GetActiveCell(int dataIndex) const {
  // The binary search relies on active_ being in index order, which RefreshNow keeps by walking
  // its range upwards.
  auto it = std::lower_bound(active_.begin(), active_.end(), dataIndex,
                             [](const ListViewCell* c, int i) { return c->dataIndex_ < i; });
  return it != active_.end() && (*it)->dataIndex_ == dataIndex ? *it : nullptr;
}

size_t ListView::RecycledCellCount() const {
  size_t n = 0;
  for (const auto& [id, cells] : recycled_) n += cells.size();
  return n;
}

void ListView::Recycle(ListViewCell* cell) {
  // Saved before dataIndex_ is cleared, as GetCellView looks for it when the entry comes back into
  // view.
  cell->shownIndex_ = cell->dataIndex_;
  cell->active_ = false;
  cell->dataIndex_ = -1;
  cell->cellIndex_ = -1;
  cell->Owner()->SetActive(false);
  auto found = recycled_.find(cell->templateId_);
  if (found == recycled_.end()) found = recycled_.emplace(cell->templateId_, std::vector<ListViewCell*>{}).first;
  found->second.push_back(cell);
  // Told last, when the cell is already inactive and in the pool, with a data index of -1.
  if (onCellViewVisibilityChanged) onCellViewVisibilityChanged(*cell);
}

// Sets only the vertical layout and leaves the horizontal values as they were. dataIndex must lie
// within the laid-out arrays, as it is not checked here.
void ListView::Place(ListViewCell* cell, int dataIndex) {
  GameObject* content = Content();
  GameObject* object = cell->Owner();
  if (content && object->Parent() != content) object->SetParent(content);
  RectTransform& t = object->Transform();
  t.SetAnchorMin(Vector2{t.AnchorMin().x, 0});
  t.SetAnchorMax(Vector2{t.AnchorMax().x, 0});
  t.SetPivot(Vector2{t.Pivot().x, 0});
  t.SetAnchoredPosition(Vector2{t.AnchoredPosition().x, offsets_[dataIndex]});
  t.SetSizeDelta(Vector2{t.SizeDelta().x, sizes_[dataIndex]});
  cell->dataIndex_ = dataIndex;
  cell->cellIndex_ = dataIndex;
  cell->active_ = true;
}

void ListView::RefreshVisible() {
  // Work in progress refreshes at its own end.
  if (busy_) return;
  busy_ = true;
  RefreshNow();
  busy_ = false;
  RunDeferred();
}

// Brings active_ in line with the scroll position. Callers set busy_ first, because the data
// source and the visibility callbacks run inside and may call back into the list while its arrays
// are in flux.
void ListView::RefreshNow() {
  const int count = NumberOfCells();
  const float view = ScrollRectSize();
  const float top = ScrollPosition();
  const float bottom = top + view;
  laidOutViewport_ = view;
  int first = -1, last = -1;
  if (count > 0 && view > 0 && dataSource_) {
    // Cells that touch the viewport's edges count as visible, so cells of no height there still exist.
    first = static_cast<int>(std::lower_bound(ends_.begin(), ends_.end(), top) - ends_.begin());
    // For cells of 50 without spacing and a view from 60 to 100, the first end not below 60 is
    // cell 1's, and the last offset not past 100 is cell 2's, which only touches the edge.
    last = static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), bottom) - offsets_.begin()) - 1;
    // The view may hold no cell at all, for example when it lies past the last one or wholly
    // within a padding or a gap.
    if (first >= count || last < first) first = last = -1;
  }

  scratch_.clear();
  // Cells that left the range are recycled before new ones are requested, so the same pass can
  // reuse them.
  for (ListViewCell* cell : active_) {
    if (first >= 0 && cell->dataIndex_ >= first && cell->dataIndex_ <= last)
      scratch_.push_back(cell);
    else
      Recycle(cell);
  }
  active_.swap(scratch_);
  scratch_.clear();
  if (first >= 0) {
    size_t kept = 0;
    for (int i = first; i <= last; ++i) {
      // The kept cells and the range both run upwards, so one cursor is enough to merge them.
      if (kept < active_.size() && active_[kept]->dataIndex_ == i) {
        scratch_.push_back(active_[kept++]);
        continue;
      }
      requesting_ = i;
      ListViewCell* cell = dataSource_->GetCellView(*this, i, i);
      requesting_ = -1;
      // The entry stays blank, and the next refresh asks for it again.
      if (!cell) continue;
      // A cell still shown for another index cannot be placed twice: it would leave its own spot
      // and stand in active_ two times.
      if (cell->active_) {
        LogWarning(Format("ListView {0}: the data source gave a visible cell again for {1}", Owner()->Name(), i));
        continue;
      }
      Place(cell, i);
      scratch_.push_back(cell);
      if (onCellViewVisibilityChanged) onCellViewVisibilityChanged(*cell);
    }
  }
  active_.swap(scratch_);
  scratch_.clear();
  start_ = first;
  end_ = last;
}

void ListView::ClearActive() {
  if (Defer([this] { ClearActive(); })) return;
  busy_ = true;
  ClearActiveNow();
  busy_ = false;
  RunDeferred();
}

void ListView::ClearActiveNow() {
  // active_ is already empty while Recycle runs its callbacks, so they do not find cells there
  // that are being put away.
  scratch_.swap(active_);
  active_.clear();
  for (ListViewCell* cell : scratch_) Recycle(cell);
  scratch_.clear();
  start_ = end_ = -1;
}

// Destroys only the pooled cells; those on screen stay.
void ListView::ClearRecycled() {
  if (Defer([this] { ClearRecycled(); })) return;
  for (auto& [id, cells] : recycled_)
    for (ListViewCell* cell : cells) Destroy(cell->Owner());
  recycled_.clear();
}

// Unlike ClearActive, this destroys the visible cells instead of pooling them, and forgets the
// layout, so the list counts as empty until the next ReloadData.
void ListView::ClearAll() {
  if (Defer([this] { ClearAll(); })) return;
  for (ListViewCell* cell : active_) Destroy(cell->Owner());
  active_.clear();
  ClearRecycled();
  sizes_.clear();
  offsets_.clear();
  ends_.clear();
  // NaN equals nothing, itself included, so the next reload finds padding and spacing changed and
  // sums from the first cell.
  laidPaddingTop_ = laidSpacing_ = std::numeric_limits<float>::quiet_NaN();
  start_ = end_ = -1;
}

void ListView::LateUpdate() {
  // A viewport that changed its height shows a different range of cells.
  if (NumberOfCells() > 0 && ScrollRectSize() != laidOutViewport_) RefreshVisible();
}

}  // namespace engine

#include "engine/ui/ComponentRegistry.h"

namespace engine {

// Neither the data source nor the callbacks are declared, so these fields alone give a list
// without cells until a source is set.
void ListView::DeclareFields(FieldTable<ListView>& t) {
  t.Field("scrollRect", &ListView::scrollRect_)
      .Field("paddingTop", &ListView::paddingTop_)
      .Field("paddingBottom", &ListView::paddingBottom_)
      .Field("spacing", &ListView::spacing_);
}

void ListViewCell::DeclareFields(FieldTable<ListViewCell>&) {}

}  // namespace engine
