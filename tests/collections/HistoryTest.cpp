// The history tab and its description panel: two entries per row with a hidden slot, locked, hinted,
// unlocked and disabled entries, gaps in the keys, the picture's cover size, the flip and the animation, and
// the back key.
#include <gtest/gtest.h>

#include <cmath>

#include "CollectionsFixture.h"
#include "chat/popovers/HistoryAnimationUIComponent.h"
#include "collections/HistoryCellView.h"
#include "collections/HistoryDescriptionUIComponent.h"
#include "collections/HistoryUIComponent.h"
#include "config/Setting.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"

namespace collections_test {
namespace {

using vask::UIExtension::ContentInfo;
using vask::UIExtension::HistoryCellView;
using vask::ui::TabUIType;

// History entry k (from 5001): title text k, description 5100 + k, hint 5200 + k, the sample pictures.
void AddHistory(int key, int type = 0, const std::string& animation = "") {
  ::History row;
  // The key gives the text numbers too: entry 5001 has its title in text 5001, its description in
  // 5101 and its hint in 5201.
  row.num = key;
  row.type = type;
  row.thumnail = 401;
  row.imageCode = 401;
  row.informationCode = key + 100;
  // Left at zero, and the title still appears as "Entry 5001" in the tests, so it is found through
  // the row's key.
  row.titleCode = 0;
  row.hintCode = key + 200;
  row.animation = animation;
  Table::History().Add(std::move(row));
  AddText(key, "Entry " + std::to_string(key));
  AddText(key + 100, "About " + std::to_string(key));
  AddText(key + 200, "Hint " + std::to_string(key));
}

void SetBeginIndex(int value) {
  ::SettingValue row;
  row.num = 1;
  row.key = "HISTORY_BEGIN_INDEX";
  row.intValue = value;
  Table::SettingValue().Add(std::move(row));
  // The settings are initialised after the row is in the table, so that they pick up the new
  // value.
  CoreSystem::Setting::Instance().Init();
}

class HistoryTest : public CollectionsTest {
 protected:
  void SetUp() override {
    CollectionsTest::SetUp();
    AddPicture(401, "Images/hist_mailbox");
    SetBeginIndex(5001);
  }

  vask::ui::HistoryUIComponent* Tab() const { return game_->historyUIComponent; }
  HistoryCellView* Row(int index) const { return CellAt<HistoryCellView>(Tab()->scroller, index); }
  // Two entries share a row, so row r and slot s hold key 5001 + 2r + s: row 1, slot 1 is 5004.
  // Null when the row is not in view.
  ContentInfo* Slot(int row, int slot) const {
    HistoryCellView* cell = Row(row);
    return cell ? cell->contents.at(slot) : nullptr;
  }
  // The visible label, be it title, hint or question marks, is the text of the slot's button.
  static std::string Label(const ContentInfo* slot) { return slot->button->text->GetText(); }
  vask::ui::HistoryDescriptionUIComponent* Panel() const { return game_->historyDescriptionUIComponent; }
};

TEST_F(HistoryTest, SevenEntriesMakeFourRowsWithTheLastSlotHidden) {
  for (int key = 5001; key <= 5007; ++key) AddHistory(key);
  OpenTab(TabUIType::History);
  // Seven entries at two per row need four rows, the last one half filled.
  ASSERT_EQ(Tab()->scroller->NumberOfCells(), 4);
  // Scrolled to the end so that the last row is in view and has a cell.
  Tab()->scroller->SetScrollPosition(Tab()->scroller->ScrollSize());
  HistoryCellView* last = Row(3);
  ASSERT_NE(last, nullptr);
  // A row carries the key of its first entry: 5001 plus two for each of the three rows before it.
  EXPECT_EQ(last->id, 5007);
  EXPECT_TRUE(last->contents[0]->Owner()->ActiveSelf());
  EXPECT_FALSE(last->contents[1]->Owner()->ActiveSelf());
  // The number counts entries and not rows, so the first slot of the fourth row is the seventh.
  EXPECT_EQ(last->contents[0]->index_text->GetText(), "No.07");
}

TEST_F(HistoryTest, SlotsShowLockedHintedUnlockedAndDisabledEntries) {
  for (int key = 5001; key <= 5004; ++key) AddHistory(key);
  DataManager::SetHistoryHintState(5002, true);
  DataManager::SetHistoryState(5003, true);
  DataManager::SetHistoryState(5004, true);
  // Disabled on top of unlocked: both states are kept for 5004, and the slot has to show its title
  // as well as the disabled mark.
  DataManager::SetHistoryDisableState(5004, true);
  OpenTab(TabUIType::History);

  struct Case {
    int row, slot;
    std::string label, sprite;
    bool tappable, locked, disabled;
  };
  const Case cases[] = {
      {0, 0, "???", "ui_ic_locked_00", false, true, false},
      {0, 1, "Hint 5002", "ui_ic_locked_00", false, true, false},
      {1, 0, "Entry 5003", "hist_mailbox", true, false, false},
      {1, 1, "Entry 5004", "hist_mailbox", true, false, true},  // disabled by a checkpoint, still opens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "/" << c.slot);
    ContentInfo* slot = Slot(c.row, c.slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Label(slot), c.label);
    EXPECT_EQ(SpriteName(slot->image), c.sprite);
    EXPECT_EQ(slot->button->Interactable(), c.tappable);
    EXPECT_EQ(slot->lock_Image->ActiveSelf(), c.locked);
    EXPECT_EQ(slot->empty_Image->ActiveSelf(), c.disabled);
  }

  // Calls the row's handler past the disabled button, so the handler itself must refuse a locked
  // entry.
  Row(0)->ShowContent(0);
  EXPECT_FALSE(Panel()->IsOpen());
  // Row 1, slot 1 is entry 5004, the disabled one, which opens like any unlocked entry.
  Row(1)->ShowContent(1);
  EXPECT_TRUE(Panel()->IsOpen());
  EXPECT_EQ(Panel()->titleText->GetText(), "Entry 5004");
  EXPECT_EQ(Panel()->descriptionText->GetText(), "About 5004");
  EXPECT_EQ(SpriteName(Panel()->image), "hist_mailbox");
}

TEST_F(HistoryTest, AGapInTheKeysHidesItsSlotAndLogsTheKey) {
  for (int key : {5001, 5002, 5004, 5005}) AddHistory(key);
  DataManager::SetHistoryState(5005, true);
  engine::LogCapture log;
  OpenTab(TabUIType::History);
  // Rows are counted over the span of the keys: 5001 to 5005 is five places and so three rows,
  // although only four entries exist.
  ASSERT_EQ(Tab()->scroller->NumberOfCells(), 3);
  EXPECT_TRUE(log.Contains("id:5003 / Table.History is none !!"));
  EXPECT_FALSE(log.Contains("id:5006 / Table.History is none !!"));  // after the last key: no gap
  EXPECT_FALSE(Slot(1, 0)->Owner()->ActiveSelf());
  EXPECT_TRUE(Slot(1, 1)->Owner()->ActiveSelf());
  // The entries behind the gap keep their places, so 5005 is still the first one in the third row.
  EXPECT_EQ(Label(Slot(2, 0)), "Entry 5005");

  // The panel asked for a key without a row opens nothing.
  Panel()->Show(5003);
  EXPECT_FALSE(Panel()->IsOpen());
}

TEST_F(HistoryTest, ThePictureCoversTheButtonWithoutDividingByZero) {
  struct Case {
    float width, height, x, y;
  };
  // The button is 200 wide and the shorter side becomes 1.2 times that, 240. The longer side
  // follows the picture's ratio: 100 by 200 gives 240 by 240 * 200 / 100 = 480.
  const Case cases[] = {
      {100, 200, 240, 480},  // portrait: full width, taller
      {300, 100, 720, 240},  // landscape: full height, wider
      {100, 100, 240, 240},
      {0, 100, 240, 240},    // an empty sprite counts as square
      {100, 0, 240, 240},
      {0, 0, 240, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const engine::Vector2 size = HistoryCellView::CoverSize(c.width, c.height, 200);
    // Tested apart from the expected sizes, so that a division by zero shows up as such in the
    // trace.
    EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y));
    EXPECT_FLOAT_EQ(size.x, c.x);
    EXPECT_FLOAT_EQ(size.y, c.y);
  }

  // An unlocked entry whose picture has no sprite gets the square size too.
  AddHistory(5001);
  DataManager::SetHistoryState(5001, true);
  AddPicture(499, "Images/does_not_exist");
  // The row has been moved into the table, so it is changed there, and before the tab is opened
  // and the cells read it.
  const_cast<::History*>(Table::History().Find(5001))->imageCode = 499;
  OpenTab(TabUIType::History);
  ContentInfo* slot = Slot(0, 0);
  // The real button's width is measured here, so the expected size does not depend on the
  // template's layout.
  const float width = slot->button->Transform().Size().x;
  EXPECT_FLOAT_EQ(slot->image->Transform().SizeDelta().x, width * 1.2f);
  EXPECT_FLOAT_EQ(slot->image->Transform().SizeDelta().y, width * 1.2f);
}

TEST_F(HistoryTest, TappingAStillPictureFlipsToTheDescriptionAndBack) {
  AddHistory(5001);
  DataManager::SetHistoryState(5001, true);
  OpenTab(TabUIType::History);
  auto* panel = Panel();
  panel->Show(5001);
  Step(0.6);
  EXPECT_FALSE(panel->m_animationPlayBtn->ActiveSelf());
  EXPECT_FALSE(panel->popoverImage->Owner()->ActiveSelf());
  EXPECT_TRUE(panel->tap2descriptionText->Owner()->ActiveSelf());
  // The description is hidden by its scale and not by switching its object off, so the scale is
  // what tells the side being shown.
  EXPECT_FLOAT_EQ(panel->descriptionText->Transform().LocalScale().x, 0.0f);

  panel->m_switchBtn->OnProcessOnClick();
  // The cover behind the description is switched on at once and the hint to tap goes away; scale
  // and alpha reach their end values only after the step.
  EXPECT_TRUE(panel->popoverImage->Owner()->ActiveSelf());
  EXPECT_FALSE(panel->tap2descriptionText->Owner()->ActiveSelf());
  Step(0.35);
  EXPECT_FLOAT_EQ(panel->descriptionText->Transform().LocalScale().x, 1.0f);
  EXPECT_NEAR(panel->popoverImage->Color().a, 0.8f, 1e-4);

  panel->SwitchContent();
  Step(0.35);
  // Checked after the step, when the flip back has ended and the cover is switched off again.
  EXPECT_FALSE(panel->popoverImage->Owner()->ActiveSelf());
  EXPECT_TRUE(panel->tap2descriptionText->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(panel->descriptionText->Transform().LocalScale().x, 0.0f);
}

TEST_F(HistoryTest, AnAnimatedEntryPlaysItsAnimationAtEachTapAndTheBackKeyStopsIt) {
  AddHistory(5001, 1, "anim_tape_reel");
  DataManager::SetHistoryState(5001, true);
  OpenTab(TabUIType::History);
  auto* panel = Panel();
  auto* player = panel->m_animationCtrl;
  ASSERT_NE(player, nullptr);
  panel->Show(5001);
  Step(0.6);
  EXPECT_TRUE(panel->m_animationPlayBtn->ActiveSelf());

  // Played twice, because the second tap has to start the animation anew after the first run has
  // switched the picture off.
  for (int tap = 0; tap < 2; ++tap) {
    SCOPED_TRACE(tap);
    panel->SwitchContent();
    // The animation is loaded by a worker and starts some frames later. The loop is limited to 20
    // frames, so a failed load ends in a failed check and not in an endless wait.
    for (int i = 0; i < 20 && !player->animator->IsPlaying(); ++i) {
      engine::Resources::WaitForWorker();
      Frames(1);
    }
    EXPECT_TRUE(player->animator->IsPlaying());
    EXPECT_TRUE(player->contentImage->Owner()->ActiveSelf());
    EXPECT_FALSE(panel->popoverImage->Owner()->ActiveSelf());  // an animated entry does not flip
    // Longer than the clip, which has to hide its picture at the end without another tap.
    Step(4.0);  // the clip ends by itself
    EXPECT_FALSE(player->contentImage->Owner()->ActiveSelf());
  }

  panel->SwitchContent();
  for (int i = 0; i < 20 && !player->animator->IsPlaying(); ++i) {
    engine::Resources::WaitForWorker();
    Frames(1);
  }
  // Must really be playing, or the check after the back key would pass without anything having
  // been stopped.
  ASSERT_TRUE(player->animator->IsPlaying());
  game_->OnEscClick();
  // Looked at before any time passes: the same press that closes the panel stops the animation at
  // once, although the panel still has to slide out.
  EXPECT_FALSE(player->contentImage->Owner()->ActiveSelf());
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::History);
  Step(0.6);
  EXPECT_FALSE(panel->IsOpen());
  game_->OnEscClick();
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
}

TEST_F(HistoryTest, WithoutTheBeginSettingTheAlbumStartsAtTheSmallestKey) {
  // Drops the begin index that SetUp has loaded, and has to come before the tab is opened.
  CoreSystem::Setting::ResetForTests();
  for (int key = 5001; key <= 5003; ++key) AddHistory(key);
  engine::LogCapture log;
  OpenTab(TabUIType::History);
  EXPECT_TRUE(log.Contains("HISTORY_BEGIN_INDEX is not set"));
  // Keys 5001 to 5003 fill one row and half of a second.
  EXPECT_EQ(Tab()->scroller->NumberOfCells(), 2);
  EXPECT_EQ(Row(0)->id, 5001);
}

}  // namespace
}  // namespace collections_test
