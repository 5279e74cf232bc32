// The recycling list: only cells in view exist, paddings and spacing, the reload factor, the last visible
// index, reuse per template, sizes that change, the visible/hidden notifications and clearing; reloads of a
// long list keep the plain running sum of sizes and give each index back the cell that showed it.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "WidgetFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/ObjectPool.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

using namespace widgets_test;

namespace {

// Remembers which data index the cell was last filled for, with -1 meaning not filled yet.
// Comparing it with DataIndex() exposes a recycled cell that was moved to a new row but still
// shows the old one.
class CountingCell : public engine::ListViewCell {
 public:
  int filledWith = -1;
};

// Sizes from a vector; even rows use template "even", odd rows "odd".
class Source : public engine::ListViewDataSource {
 public:
  std::vector<float> sizes;
  std::map<std::string, int> made;  // instances made per template
  std::vector<int> asked;           // data indices asked for, in order

  // Builds one template per id. The creating function runs when the list needs a new instance, so
  // made counts real creations and not reuses. It captures this, so the source has to stay at the
  // address where it was built.
  Source() {
    for (const char* id : {"even", "odd"}) {
      templates[id] = std::make_unique<engine::FunctionTemplate>([this, id](engine::GameObject* parent) {
        ++made[id];
        engine::GameObject* o = engine::GameObject::Create(std::string("cell-") + id, parent);
        o->AddComponent<CountingCell>();
        return o;
      });
    }
  }
  int GetNumberOfCells(engine::ListView&) override { return static_cast<int>(sizes.size()); }
  float GetCellViewSize(engine::ListView&, int i) override { return sizes[i]; }
  engine::ListViewCell* GetCellView(engine::ListView& list, int i, int) override {
    // Noted before the cell is fetched, so asked also holds requests that end without a cell.
    asked.push_back(i);
    const char* id = i % 2 ? "odd" : "even";
    // The list either hands back a recycled cell of this template or makes one. The cast holds
    // because both templates add a CountingCell to what they create.
    auto* cell = static_cast<CountingCell*>(list.GetCellView(*templates[id], id));
    if (cell) cell->filledWith = i;
    return cell;
  }

  // The list receives references to these templates, so the map must keep them alive for as long
  // as the list may create cells.
  std::map<std::string, std::unique_ptr<engine::FunctionTemplate>> templates;
};

class ListViewTest : public WidgetTest {
 protected:
  // Builds a masked viewport of 600 by 1000 with a content object inside it, which the scroll area
  // moves. The content gets its anchors and is handed to the scroll area before the list component
  // is added, and the data source comes after that. No reload happens here, so a test can set
  // sizes and paddings first.
  void SetUp() override {
    WidgetTest::SetUp();
    root_ = Box("list", nullptr, 0, 0, 600, 1000, false);
    root_->AddComponent<engine::Mask>();
    scroll_ = root_->AddComponent<engine::ScrollRect>();
    content_ = Box("content", root_, 0, 0, 600, 0, false);
    // The anchors span the parent's full width along its top edge, so with a zero size delta the
    // content is as wide as the viewport. Its height starts at 0 and is set by the list on reload.
    content_->Transform().SetAnchors({0, 0}, {1, 0});
    content_->Transform().SetSizeDelta({0, 0});
    scroll_->SetContent(content_);
    list_ = root_->AddComponent<engine::ListView>();
    list_->SetDataSource(&source_);
    // Keeps visible_ from the notifications alone, so comparing it with ActiveIndices() proves
    // that no show or hide was missed. Erasing works because a cell being hidden still carries the
    // index it was filled for; being refilled before the notice would remove the wrong one.
    list_->onCellViewVisibilityChanged = [this](engine::ListViewCell& cell) {
      auto& c = static_cast<CountingCell&>(cell);
      if (cell.Active())
        visible_.insert(c.filledWith);
      else
        visible_.erase(c.filledWith);
      ++notices_;
    };
  }

  std::set<int> ActiveIndices() const {
    std::set<int> out;
    for (auto* cell : list_->ActiveCells()) out.insert(cell->DataIndex());
    return out;
  }
  // Both ends are included, and a last below first gives an empty set.
  static std::set<int> Range(int first, int last) {
    std::set<int> out;
    for (int i = first; i <= last; ++i) out.insert(i);
    return out;
  }

  Source source_;
  engine::GameObject* root_ = nullptr;
  engine::GameObject* content_ = nullptr;
  engine::ScrollRect* scroll_ = nullptr;
  engine::ListView* list_ = nullptr;
  std::set<int> visible_;
  int notices_ = 0;
};

TEST_F(ListViewTest, OnlyCellsInViewExistAndTheyFollowTheScroll) {
  source_.sizes.assign(1000, 100.0f);
  list_->SetPaddingTop(30);
  list_->ReloadData(0.0f);
  // Cells whose span meets the viewport, edges included: at 0, cell 0 (30..130) to 9 (930..1030).
  EXPECT_EQ(ActiveIndices(), Range(0, 9));
  EXPECT_EQ(visible_, ActiveIndices());
  EXPECT_EQ(list_->StartDataIndex(), 0);
  EXPECT_EQ(list_->EndDataIndex(), 9);

  // At 130 the view runs to 1130: cell 0 ends exactly at 130 and cell 11 starts exactly at 1130,
  // so both count. At 5030 cell 49 ends on the top edge and cell 60 starts on the bottom edge.
  // 99999 is beyond the end and is held at 100030 - 1000 = 99030, where cell 989 just touches the
  // top.
  const struct {
    float position;
    int first, last;
  } cases[] = {{130, 0, 11}, {5000, 49, 59}, {5030, 49, 60}, {99999, 989, 999}};
  for (const auto& c : cases) {
    list_->SetScrollPosition(c.position);
    EXPECT_EQ(ActiveIndices(), Range(c.first, c.last)) << c.position;
    EXPECT_EQ(visible_, ActiveIndices()) << c.position;
    EXPECT_EQ(list_->EndDataIndex(), c.last) << c.position;
    // Cells sit where the layout says and are active objects under the content.
    for (auto* cell : list_->ActiveCells()) {
      EXPECT_TRUE(cell->Owner()->ActiveInHierarchy());
      EXPECT_EQ(cell->Owner()->Parent(), content_);
      // The position is relative to the content, so it depends on the index and not on the scroll
      // position: cell 49 sits at 30 + 4900 = 4930.
      EXPECT_FLOAT_EQ(cell->Owner()->Transform().LocalRect().y, 30.0f + 100.0f * cell->DataIndex());
    }
  }
  // Scrolling through a thousand cells made only a screenful of each template.
  EXPECT_LE(source_.made["even"] + source_.made["odd"], 24);
  // At most twelve cells are in view at once, as for 49 to 60. The bound of twice that leaves room
  // for spares but fails at once if scrolling leaks cells.
  EXPECT_LE(list_->ActiveCellCount() + list_->RecycledCellCount(), 24u);
}

TEST_F(ListViewTest, PaddingSpacingAndTheReloadFactor) {
  source_.sizes = {100, 200, 300, 400, 500, 600};  // 2100 of cells
  list_->SetPaddingTop(50);
  list_->SetPaddingBottom(70);
  list_->SetSpacing(10);
  list_->ReloadData(0.0f);
  // Spacing lies between cells and not outside them, so six cells have five gaps: 50 + 2100 + 50 +
  // 70 = 2270.
  EXPECT_FLOAT_EQ(list_->ContentSize(), 50 + 2100 + 5 * 10 + 70);
  EXPECT_FLOAT_EQ(list_->ScrollRectSize(), 1000);
  EXPECT_FLOAT_EQ(list_->ScrollSize(), 2270 - 1000);
  EXPECT_FLOAT_EQ(content_->Transform().Size().y, 2270);
  // Each offset is the one before plus that cell's size plus the spacing: 50 + 100 + 10 = 160,
  // then 160 + 200 + 10 = 370.
  const float offsets[] = {50, 160, 370, 680, 1090, 1600};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(list_->CellOffset(i), offsets[i]) << i;

  // The factor is a share of the scrollable 1270, so 0.5 gives 635. The view then ends at 1635,
  // past the last cell's top at 1600, which makes index 5 the last. Factors outside 0 to 1 are
  // clamped: 2 acts as 1 and -1 as 0.
  const struct {
    float factor;
    float position;
    int last;
  } cases[] = {{0.0f, 0, 3}, {1.0f, 1270, 5}, {0.5f, 635, 5}, {2.0f, 1270, 5}, {-1.0f, 0, 3}};
  for (const auto& c : cases) {
    list_->ReloadData(c.factor);
    EXPECT_FLOAT_EQ(list_->ScrollPosition(), c.position) << c.factor;
    EXPECT_EQ(list_->EndDataIndex(), c.last) << c.factor;
  }
  // At the end, the last cell's bottom meets the viewport's bottom less the bottom padding.
  list_->ReloadData(1.0f);
  EXPECT_FLOAT_EQ(list_->CellOffset(5) + 600 - list_->ScrollPosition(), 1000 - 70);

  // A content shorter than the viewport does not scroll.
  source_.sizes = {100};
  // With the paddings still set the content is 50 + 100 + 70 = 220, well under 1000. The scroll
  // size stops at 0 instead of going negative, so even a factor of 1 leaves the list at the top.
  list_->ReloadData(1.0f);
  EXPECT_FLOAT_EQ(list_->ScrollSize(), 0);
  EXPECT_FLOAT_EQ(list_->ScrollPosition(), 0);
  EXPECT_EQ(ActiveIndices(), Range(0, 0));
}

TEST_F(ListViewTest, CellsAreReusedOnlyForTheirOwnTemplate) {
  source_.sizes.assign(200, 100.0f);
  list_->ReloadData(0.0f);
  // Steps of 37 are smaller than a cell, so rows leave and enter gradually and recycling runs many
  // times. At 3700 the edges fall on cell borders and twelve cells are in view, six of each
  // template.
  for (float p = 0; p <= 10000; p += 37) list_->SetScrollPosition(p);
  for (auto* cell : list_->ActiveCells()) {
    EXPECT_EQ(cell->TemplateId(), cell->DataIndex() % 2 ? "odd" : "even");
    EXPECT_EQ(cell->Owner()->Name(), cell->DataIndex() % 2 ? "cell-odd" : "cell-even");
    EXPECT_EQ(static_cast<CountingCell*>(cell)->filledWith, cell->DataIndex());
  }
  // Six are needed at the fullest moment, so seven allows one spare. A higher count would mean
  // that cells waiting for reuse were passed over.
  EXPECT_LE(source_.made["even"], 7);
  EXPECT_LE(source_.made["odd"], 7);
}

TEST_F(ListViewTest, SizesThatChangeAfterAReloadLayOutAnew) {
  source_.sizes.assign(10, 100.0f);
  list_->ReloadData(0.0f);
  EXPECT_EQ(ActiveIndices(), Range(0, 9));
  // Everything grows to 300: the same viewport now shows four cells.
  source_.sizes.assign(12, 300.0f);
  list_->ReloadData(0.0f);
  // Cells start at 0, 300, 600 and 900, and the next at 1200 is below the view. The cells kept
  // from before must take the new height and position, not just the new ones.
  EXPECT_EQ(ActiveIndices(), Range(0, 3));
  EXPECT_EQ(visible_, Range(0, 3));
  EXPECT_FLOAT_EQ(list_->ContentSize(), 3600);
  for (auto* cell : list_->ActiveCells()) {
    EXPECT_FLOAT_EQ(cell->Owner()->Transform().Size().y, 300);
    EXPECT_FLOAT_EQ(cell->Owner()->Transform().LocalRect().y, 300.0f * cell->DataIndex());
  }
  // A bad size from the source counts as nothing.
  source_.sizes = {100, -5, std::nanf("")};
  list_->ReloadData(0.0f);
  // The negative size and the NaN each add 0, so the total stays a usable 100. One NaN let into
  // the sum would turn every later offset into NaN.
  EXPECT_FLOAT_EQ(list_->ContentSize(), 100);
}

TEST_F(ListViewTest, ATallerViewportShowsMoreCellsAtTheNextFrame) {
  source_.sizes.assign(50, 100.0f);
  list_->ReloadData(0.0f);
  EXPECT_EQ(list_->EndDataIndex(), 10);
  // Nothing tells the list about the new height: there is no reload and no scroll. It has to
  // notice the change itself during the next frame. Cell 30 starts exactly at 3000 and so counts
  // as visible.
  root_->Transform().SetSizeDelta({600, 3000});
  Frames(1);
  EXPECT_EQ(list_->EndDataIndex(), 30);
  EXPECT_EQ(ActiveIndices(), Range(0, 30));
}

TEST_F(ListViewTest, NotificationsForVisibleHiddenAndScrolled) {
  source_.sizes.assign(30, 100.0f);
  std::vector<float> scrolled;
  list_->onScrolled = [&](engine::ListView&, engine::Vector2, float position) { scrolled.push_back(position); };
  list_->ReloadData(0.0f);
  EXPECT_EQ(notices_, 11);  // 0..10 shown (10 touches the bottom edge)
  // The view is now 250 to 1250. Two cells hidden and two shown make four more notices, 11 + 4 =
  // 15, so cells that stay in view are not announced again.
  list_->SetScrollPosition(250);  // 2..12 now: 0 and 1 hidden, 11 and 12 shown
  EXPECT_EQ(notices_, 15);
  EXPECT_EQ(visible_, Range(2, 12));
  list_->ClearActive();
  EXPECT_TRUE(visible_.empty());
  // The reload reports its position as well as the explicit scroll does. Clearing the active cells
  // adds no scroll report.
  EXPECT_EQ(scrolled, (std::vector<float>{0, 250}));

  // Moving the content through the scroll area (a drag) reaches the list too.
  list_->ReloadData(0.0f);
  scrolled.clear();
  // Moving the content up by 400 means scrolling down by 400, hence the opposite sign. Cell 3
  // spans 300 to 400 and still touches the top edge, so it is the first.
  scroll_->MoveContent({0, -400});
  EXPECT_EQ(scrolled, std::vector<float>{400});
  EXPECT_EQ(list_->StartDataIndex(), 3);
}

TEST_F(ListViewTest, ClearAllDestroysEveryCellUntilTheNextReload) {
  source_.sizes.assign(40, 100.0f);
  list_->ReloadData(0.0f);
  list_->SetScrollPosition(1500);
  list_->ClearAll();
  // The destroyed cells stay children of the content until the flush, so the child count is
  // checked after it.
  engine::Scene::FlushDestroyed();
  EXPECT_EQ(content_->ChildCount(), 0u);
  EXPECT_EQ(list_->ActiveCellCount(), 0u);
  EXPECT_EQ(list_->RecycledCellCount(), 0u);
  // With no cells laid out there is no last index, and -1 stands for that.
  EXPECT_EQ(list_->EndDataIndex(), -1);
  source_.asked.clear();
  // A cleared list must not fill itself again on a scroll. The source is left alone until a reload
  // asks for a new layout.
  list_->SetScrollPosition(100);
  EXPECT_TRUE(source_.asked.empty());
  list_->ReloadData(1.0f);
  EXPECT_EQ(list_->EndDataIndex(), 39);
}

// A source that reloads the list from inside a cell request, and a visibility handler that clears it.
TEST_F(ListViewTest, ReloadAndClearFromInsideTheListsCallbacksRunAfterwards) {
  // Asks for a reload in the middle of filling, at index 3, after cutting the data from 50 rows to
  // 5. The list must finish or drop the running pass and then lay out the five rows, without
  // mixing the two.
  struct Reentrant : Source {
    bool reloaded = false;
    engine::ListViewCell* GetCellView(engine::ListView& list, int i, int c) override {
      if (!reloaded && i == 3) {
        // Set before the nested call, so the later pass, which asks for index 3 again, does not
        // start another reload.
        reloaded = true;
        sizes.assign(5, 100.0f);  // the list shrinks while it is being filled
        list.ReloadData(0.0f);
      }
      return Source::GetCellView(list, i, c);
    }
  } source;
  source.sizes.assign(50, 100.0f);
  list_->SetDataSource(&source);
  list_->ReloadData(0.0f);
  EXPECT_TRUE(source.reloaded);
  // Five cells both in the list and in visible_ mean that the later request won and that rows
  // shown by the first pass and no longer present were also reported hidden.
  EXPECT_EQ(list_->NumberOfCells(), 5);
  EXPECT_EQ(ActiveIndices(), Range(0, 4));
  EXPECT_EQ(visible_, Range(0, 4));

  bool cleared = false;
  // This replaces the fixture's handler, so visible_ is no longer kept up from here on. The flag
  // goes up before ClearAll, which keeps further hide notices from clearing again.
  list_->onCellViewVisibilityChanged = [&](engine::ListViewCell& cell) {
    if (!cell.Active() && !cleared) {
      cleared = true;
      list_->ClearAll();
    }
  };
  list_->ClearActive();
  EXPECT_TRUE(cleared);
  engine::Scene::FlushDestroyed();
  EXPECT_EQ(content_->ChildCount(), 0u);
  // Neither active nor recycled cells may remain. A ClearAll lost because it came during
  // ClearActive would leave the hidden cells waiting in the recycled ones.
  EXPECT_EQ(list_->ActiveCellCount() + list_->RecycledCellCount(), 0u);
}

TEST_F(ListViewTest, WithoutContentTheReloadIsRefused) {
  // The capture has to exist before the reload in order to see its message. The second "list" in
  // that message is the name of the owning object, which tells several lists apart in a log.
  engine::LogCapture log;
  scroll_->SetContent(nullptr);
  source_.sizes.assign(5, 100.0f);
  list_->ReloadData(0.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ListView list: no scroll area with a content object"));
  EXPECT_EQ(list_->ActiveCellCount(), 0u);
  // The refusal comes before the source is asked for any cell.
  EXPECT_TRUE(source_.asked.empty());
}

TEST_F(ListViewTest, DraggingThroughTheEventSystemScrollsTheList) {
  source_.sizes.assign(100, 100.0f);
  root_->AddComponent<engine::Image>();  // the list's background takes the rays
  list_->ReloadData(0.0f);
  events().InjectPointerDown({300, 800});
  // The pointer goes from 800 to 300 in 25 moves of 20. The early moves that stay below the drag
  // threshold are made up once the drag starts, so the list ends at the full 500 and not at 500
  // less the threshold.
  for (float y = 780; y >= 300; y -= 20) events().InjectPointerMove({300, y});
  events().InjectPointerUp({300, 300});
  // The content follows the finger from where it went down.
  EXPECT_FLOAT_EQ(list_->ScrollPosition(), 500);
  // Cell 4 spans 400 to 500 and ends exactly on the top edge of the view, so it still counts.
  EXPECT_EQ(list_->StartDataIndex(), 4);
  EXPECT_EQ(visible_, ActiveIndices());
}

// The offsets and content size as a single pass over every size gives them (a bad size counts as 0).
void ExpectPlainSum(const engine::ListView& list, const std::vector<float>& sizes) {
  // Repeats the layout by adding in cell order, as one running float sum. The comparisons below
  // are exact, so a list that sums in another order or grouping fails through rounding alone.
  float y = list.PaddingTop();
  for (size_t i = 0; i < sizes.size(); ++i) {
    float size = sizes[i];
    // Written as a negated comparison because NaN fails every comparison and is caught that way
    // too. Infinity passes the first test and needs the second.
    if (!(size >= 0.0f) || !std::isfinite(size)) size = 0.0f;
    // The gap comes before each cell but the first. A cell counted as 0 keeps its gap, so the
    // offsets after it still move by the spacing.
    if (i > 0) y += list.Spacing();
    ASSERT_EQ(list.CellOffset(static_cast<int>(i)), y) << "cell " << i;
    y += size;
  }
  EXPECT_EQ(list.ContentSize(), y + list.PaddingBottom());
}

TEST_F(ListViewTest, OffsetsAreThePlainSumWhateverChangedSinceTheLastReload) {
  // Sizes such as 37.3 and 9.7 have no exact float form, so rounding errors build up over 700
  // cells and reveal any difference in how the sum is made. Whole numbers would hide it.
  for (int i = 0; i < 700; ++i) source_.sizes.push_back(37.3f + static_cast<float>(i % 11) * 9.7f);
  list_->SetPaddingTop(12.5f);
  list_->SetSpacing(3.1f);
  list_->ReloadData(1.0f);
  ExpectPlainSum(*list_, source_.sizes);

  struct Step {
    const char* name;
    std::function<void(Source&, engine::ListView&)> change;
  };
  // The steps build on each other: every change starts from the sizes and paddings that the one
  // before left. Together they alter the front, the middle, the end and the count of cells, and
  // the layout settings, so a list that reuses earlier sums must notice each kind of change.
  const std::vector<Step> steps = {
      {"nothing", [](Source&, engine::ListView&) {}},
      {"a cell added at the end", [](Source& s, engine::ListView&) { s.sizes.push_back(150.0f); }},
      {"the last cell grew", [](Source& s, engine::ListView&) { s.sizes.back() += 20.0f; }},
      {"the first cell shrank", [](Source& s, engine::ListView&) { s.sizes.front() -= 10.0f; }},
      {"one cell past a block of 256", [](Source& s, engine::ListView&) { s.sizes[257] = 1.0f; }},
      {"the last cell of a block", [](Source& s, engine::ListView&) { s.sizes[255] = 2.0f; }},
      {"a cell became 0 and then -0",
       [](Source& s, engine::ListView&) {
         // Zero and minus zero compare equal and both are valid sizes, so neither is treated as
         // bad and the offset after each grows by the spacing alone.
         s.sizes[400] = 0.0f;
         s.sizes[401] = -0.0f;
       }},
      {"cells removed", [](Source& s, engine::ListView&) { s.sizes.resize(300); }},
      {"cells added after removal",
       [](Source& s, engine::ListView&) { s.sizes.insert(s.sizes.end(), 500, 61.0f); }},
      {"the top padding", [](Source&, engine::ListView& l) { l.SetPaddingTop(40.0f); }},
      {"the spacing", [](Source&, engine::ListView& l) { l.SetSpacing(0.0f); }},
      {"the bottom padding", [](Source&, engine::ListView& l) { l.SetPaddingBottom(300.0f); }},
      {"every cell", [](Source& s, engine::ListView&) { for (float& v : s.sizes) v *= 1.5f; }},
      {"no cells", [](Source& s, engine::ListView&) { s.sizes.clear(); }},
      {"cells again", [](Source& s, engine::ListView&) { s.sizes.assign(20, 80.0f); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(source_, *list_);
    // Each step reloads once and at the end of the list, so offsets near the end are in use and
    // not just those at the top.
    list_->ReloadData(1.0f);
    EXPECT_EQ(list_->NumberOfCells(), static_cast<int>(source_.sizes.size()));
    ExpectPlainSum(*list_, source_.sizes);
  }

  // After the list was cleared, a reload lays everything out anew.
  list_->ClearAll();
  // The new sizes differ from those before the clear in both count and value, so sums held over
  // from the old layout would show up.
  source_.sizes.assign(50, 90.0f);
  list_->ReloadData(0.0f);
  ExpectPlainSum(*list_, source_.sizes);
}

TEST_F(ListViewTest, ABadSizeIsReportedOnEveryReloadAndCountsAsNothing) {
  source_.sizes.assign(40, 100.0f);
  source_.sizes[5] = std::nanf("");
  source_.sizes[7] = -3.0f;
  source_.sizes[9] = std::numeric_limits<float>::infinity();
  for (int reload = 1; reload <= 2; ++reload) {
    SCOPED_TRACE(reload);
    // A fresh capture for each pass makes the count belong to that reload alone. Three on the
    // second pass means the warning is repeated even though the bad sizes have not changed.
    engine::LogCapture log;
    list_->ReloadData(0.0f);
    EXPECT_EQ(log.Count("has the size"), 3u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ListView list: cell 7 has the size -3; 0 is used"));
    ExpectPlainSum(*list_, source_.sizes);
  }
  // Mended, it counts again.
  source_.sizes[7] = 55.0f;
  engine::LogCapture log;
  list_->ReloadData(0.0f);
  EXPECT_EQ(log.Count("has the size"), 2u);
  ExpectPlainSum(*list_, source_.sizes);
  // The distance to the next cell is the mended size alone, as no spacing is set here. Cells 5 and
  // 9 stay bad, which accounts for the two warnings left.
  EXPECT_EQ(list_->CellOffset(8) - list_->CellOffset(7), 55.0f);
}

TEST_F(ListViewTest, EachIndexGetsBackTheCellThatShowedItAndIsFilledAgain) {
  source_.sizes.assign(200, 90.0f);
  // 200 cells of 90 make 18000, so the end position is 17000 and the view holds cells 188 to 199,
  // twelve in all.
  list_->ReloadData(1.0f);
  std::map<int, engine::ListViewCell*> before;
  for (engine::ListViewCell* cell : list_->ActiveCells()) before[cell->DataIndex()] = cell;
  ASSERT_GT(before.size(), 6u);

  source_.asked.clear();
  list_->ReloadData(1.0f);
  // The map iterates by ascending index, so this expects one request per visible row, from top to
  // bottom. The rows are asked for again although nothing changed, which is how new data under an
  // old index reaches the screen.
  std::vector<int> expectedAsked;
  for (const auto& [index, cell] : before) expectedAsked.push_back(index);
  EXPECT_EQ(source_.asked, expectedAsked);
  for (engine::ListViewCell* cell : list_->ActiveCells()) {
    SCOPED_TRACE(cell->DataIndex());
    // The same object comes back for the same index, so whatever a cell holds beside its data
    // stays with its row across a reload.
    EXPECT_EQ(before[cell->DataIndex()], cell);
    EXPECT_EQ(static_cast<CountingCell*>(cell)->filledWith, cell->DataIndex());
  }

  // One more cell at the end: the cells still in view keep their indices, the one that left is reused.
  source_.sizes.push_back(90.0f);
  list_->ReloadData(1.0f);
  size_t kept = 0;
  for (engine::ListViewCell* cell : list_->ActiveCells()) {
    auto it = before.find(cell->DataIndex());
    if (it != before.end()) {
      EXPECT_EQ(it->second, cell) << "cell " << cell->DataIndex();
      ++kept;
    }
    EXPECT_EQ(static_cast<CountingCell*>(cell)->filledWith, cell->DataIndex());
  }
  // Eleven of the twelve indices are still in view, and each must have kept its cell.
  EXPECT_EQ(kept, before.size() - 1);
}

}  // namespace
