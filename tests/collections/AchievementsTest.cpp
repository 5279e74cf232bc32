// The achievements tab and its detail panel: locked, hinted and unlocked cells, the running number, keys
// with a gap, the scroll position kept between visits, the panel's slide and the back key.
#include <gtest/gtest.h>

#include "CollectionsFixture.h"
#include "collections/AchievementCellView.h"
#include "collections/AchievementInfoUI.h"
#include "collections/AchievementUIComponent.h"
#include "engine/base/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "text/FontManager.h"

namespace collections_test {
namespace {

using vask::UIExtension::AchievementCellView;
using vask::ui::TabUIType;

// Achievement k (from 3001) has title text 3000 + k, description 3100 + k and hint 3200 + k; pictures of
// the sample story.
void AddAchievement(int key, int imageCode = 201) {
  ::Achievement row;
  // The key is also the text number of the title, with description and hint at fixed offsets: key
  // 3001 uses texts 3001, 3101 and 3201. Keys must stay at or below 3100, or a title would share
  // its number with another row's description.
  row.num = key;
  row.imageCode = imageCode;
  row.informationCode = key;
  // A different picture from imageCode, so a check on the sprite name tells which of the two a
  // view has used: the list cell shows this one, the panel the other.
  row.exclusiveThumbnail = 202;
  row.discriptionCode = key + 100;
  row.HintCode = key + 200;
  // The row is moved away here, which is why the texts below are built from key.
  Table::Achievement().Add(std::move(row));
  AddText(key, "Title " + std::to_string(key));
  AddText(key + 100, "Description " + std::to_string(key));
  AddText(key + 200, "Hint " + std::to_string(key));
}

class AchievementsTest : public CollectionsTest {
 protected:
  void SetUp() override {
    CollectionsTest::SetUp();
    AddPicture(201, "Achievement/ach_first_night");
    AddPicture(202, "Achievement/ach_codebreaker");
  }

  // These accessors go through game_, which stays null until OpenTab has entered the game, so a
  // test may use them only after that call.
  vask::ui::AchievementUIComponent* Tab() const { return game_->achievementUIComponent; }
  // Null when the list has no active cell at the index, for example because it is scrolled out of
  // view; tests with long lists scroll first.
  AchievementCellView* Cell(int index) const { return CellAt<AchievementCellView>(Tab()->scroller, index); }
  vask::ui::AchievementInfoUI* Panel() const { return game_->achievementInfoUI; }
};

TEST_F(AchievementsTest, CellsShowLockedHintedAndUnlockedStates) {
  // Rows and states are put in place before the tab is opened, because the cells take their
  // content when the list is filled.
  for (int key = 3001; key <= 3003; ++key) AddAchievement(key);
  DataManager::SetAchievementHintState(3002, true);
  DataManager::SetAchievementState(3003, true);
  OpenTab(TabUIType::Achievement);
  ASSERT_EQ(Tab()->scroller->NumberOfCells(), 3);

  struct Case {
    int index;
    std::string title, sprite;
    bool tappable, lockShown;
  };
  const Case cases[] = {
      {0, "??", "ui_ic_locked_00", false, true},           // locked, hint not revealed
      {1, "Hint 3002", "ui_ic_locked_00", false, true},    // locked, hint revealed
      {2, "Title 3003", "ach_codebreaker", true, false},  // unlocked: the list thumbnail
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    AchievementCellView* cell = Cell(c.index);
    ASSERT_NE(cell, nullptr);
    // Cells follow the keys in order, so index 2 has to carry key 3003.
    EXPECT_EQ(cell->id, 3001 + c.index);
    EXPECT_EQ(cell->title->GetText(), c.title);
    EXPECT_EQ(SpriteName(cell->image), c.sprite);
    EXPECT_EQ(cell->button->Interactable(), c.tappable);
    EXPECT_EQ(cell->lockImg->ActiveSelf(), c.lockShown);
    EXPECT_FLOAT_EQ(cell->image->Color().a, 1.0f);
  }

  // A tap on a locked cell opens nothing, on an unlocked one the panel.
  engine::EventSystem::Get().InjectTap(Cell(1)->button->Transform().CanvasRect().Center());
  // The injected tap needs a frame to be delivered; without it the check that nothing opened would
  // pass for the wrong reason.
  Frames(1);
  EXPECT_FALSE(Panel()->IsOpen());
  engine::EventSystem::Get().InjectTap(Cell(2)->button->Transform().CanvasRect().Center());
  Frames(1);
  EXPECT_TRUE(Panel()->IsOpen());
  EXPECT_EQ(Panel()->titleText->GetText(), "Title 3003");
}

TEST_F(AchievementsTest, RunningNumbersHaveAtLeastTwoDigits) {
  for (int key = 3001; key <= 3012; ++key) AddAchievement(key);
  OpenTab(TabUIType::Achievement);
  // The tenth cell exists only while it is in view, so the list is scrolled to its offset before
  // it is fetched.
  Tab()->scroller->SetScrollPosition(Tab()->scroller->CellOffset(9));
  ASSERT_NE(Cell(9), nullptr);
  // The number is the index plus one, not the key: index 9 holds key 3010 and reads No.10.
  EXPECT_EQ(Cell(9)->index_text->GetText(), "No.10");
  Tab()->scroller->SetScrollPosition(0);
  EXPECT_EQ(Cell(0)->index_text->GetText(), "No.01");
  // Called directly, so no 123 rows are needed. Two digits are a minimum width, and longer numbers
  // are not cut.
  EXPECT_EQ(vask::ui::CollectionNumber(123), "No.123");
}

TEST_F(AchievementsTest, AGapInTheKeysShowsALockedCellAndLogsTheKey) {
  for (int key : {3001, 3002, 3004}) AddAchievement(key);
  DataManager::SetAchievementState(3003, true);  // a state without its row shows nothing of it
  DataManager::SetAchievementState(3004, true);
  // Must exist before the tab is opened, since the missing key is reported while the list is being
  // filled.
  engine::LogCapture log;
  OpenTab(TabUIType::Achievement);
  // The count comes from the span of the keys and not from the number of rows: 3001 to 3004 gives
  // four cells for three rows.
  ASSERT_EQ(Tab()->scroller->NumberOfCells(), 4);
  EXPECT_TRUE(log.Contains("id:3003 / Table.Achievement is none !!"));
  AchievementCellView* gap = Cell(2);
  ASSERT_NE(gap, nullptr);
  EXPECT_EQ(gap->title->GetText(), "??");
  EXPECT_FALSE(gap->button->Interactable());
  EXPECT_TRUE(gap->lockImg->ActiveSelf());
  // Calls the handler past the disabled button, so the handler itself has to refuse a key that has
  // no row.
  gap->OnClick();
  EXPECT_FALSE(Panel()->IsOpen());
  // The row after the gap is still shown.
  EXPECT_EQ(Cell(3)->title->GetText(), "Title 3004");
}

TEST_F(AchievementsTest, ComingBackKeepsTheScrollPositionAndShowsNewUnlocks) {
  for (int key = 3001; key <= 3030; ++key) AddAchievement(key);
  OpenTab(TabUIType::Achievement);
  engine::ListView* list = Tab()->scroller;
  // Thirty rows must overflow the view, otherwise half of the scroll size would be zero and the
  // test would prove nothing.
  ASSERT_GT(list->ScrollSize(), 0.0f);
  const float position = list->ScrollSize() * 0.5f;
  list->SetScrollPosition(position);
  // Which cell comes first depends on the layout, so the key is derived from it: a first index of
  // 12 would mean key 3013.
  const int shown = list->StartDataIndex();
  ASSERT_GT(shown, 0);
  EXPECT_EQ(Cell(shown)->title->GetText(), "??");

  game_->SwitchTabView(static_cast<int>(TabUIType::Chat));
  Step(0.5);
  // What is saved is the fraction of the scroll size and not the offset, hence 0.5 whatever the
  // list's height.
  EXPECT_FLOAT_EQ(Tab()->savedScrollPosition, 0.5f);
  // Unlocked while another tab is showing, so the new title can appear only if the cells are
  // filled again on return.
  DataManager::SetAchievementState(3001 + shown, true);
  game_->SwitchTabView(static_cast<int>(TabUIType::Achievement));
  Step(0.5);
  // The position has gone through a fraction and back, so a small rounding difference is allowed.
  EXPECT_NEAR(list->ScrollPosition(), position, 0.01f);
  EXPECT_EQ(Cell(shown)->title->GetText(), "Title " + std::to_string(3001 + shown));
}

TEST_F(AchievementsTest, AListThatFitsKeepsTheStartAsItsPosition) {
  AddAchievement(3001);
  OpenTab(TabUIType::Achievement);
  EXPECT_FLOAT_EQ(Tab()->scroller->ScrollSize(), 0.0f);
  game_->SwitchTabView(static_cast<int>(TabUIType::Chat));
  Step(0.5);
  // With a scroll size of zero the fraction would be zero divided by zero; a NaN would fail this
  // comparison.
  EXPECT_FLOAT_EQ(Tab()->savedScrollPosition, 0.0f);
}

TEST_F(AchievementsTest, ThePanelSlidesInWithTitleDescriptionAndPicture) {
  AddAchievement(3001);
  AddAchievement(3002, 0);  // no large picture
  DataManager::SetAchievementState(3001, true);
  DataManager::SetAchievementState(3002, true);
  OpenTab(TabUIType::Achievement);
  vask::ui::AchievementInfoUI* panel = Panel();
  const float width = panel->Transform().Size().x;

  Cell(0)->OnClick();
  EXPECT_TRUE(panel->IsOpen());
  // Checked before any time passes: the slide starts 100 units beyond the panel's own width, so a
  // panel 700 wide starts at 800.
  EXPECT_FLOAT_EQ(panel->Transform().AnchoredPosition().x, width + 100.0f);
  EXPECT_EQ(panel->titleText->GetText(), "Title 3001");
  // The panel adds two line breaks after the description text.
  EXPECT_EQ(panel->m_description->GetText(), "Description 3001\n\n");
  EXPECT_TRUE(panel->m_Image->Owner()->ActiveSelf());
  EXPECT_EQ(SpriteName(panel->m_Image), "ach_first_night");
  // The first step stops in the middle of the slide; together with the next one 0.55 seconds have
  // passed and the panel rests at 0.
  Step(0.25);
  EXPECT_GT(panel->Transform().AnchoredPosition().x, 0.0f);
  EXPECT_LT(panel->Transform().AnchoredPosition().x, width + 100.0f);
  Step(0.3);
  EXPECT_FLOAT_EQ(panel->Transform().AnchoredPosition().x, 0.0f);
  // The content is as tall as picture, title and description.
  const float descriptionBottom =
      panel->m_description->Transform().AnchoredPosition().y + panel->m_description->Transform().SizeDelta().y;
  EXPECT_GT(panel->m_sizeFitter->Transform().SizeDelta().y, descriptionBottom);

  // A second achievement without a picture: the panel shows none.
  Cell(1)->OnClick();
  // The panel was not closed in between, so the picture of the first achievement has to be hidden
  // explicitly.
  EXPECT_FALSE(panel->m_Image->Owner()->ActiveSelf());
  EXPECT_EQ(panel->titleText->GetText(), "Title 3002");
}

TEST_F(AchievementsTest, TheBackKeyClosesThePanelBeforeLeavingTheTab) {
  AddAchievement(3001);
  DataManager::SetAchievementState(3001, true);
  OpenTab(TabUIType::Achievement);
  Cell(0)->OnClick();
  Step(0.6);

  game_->OnEscClick();
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Achievement);
  EXPECT_TRUE(Panel()->IsOpen());  // sliding out
  Step(0.6);
  EXPECT_FALSE(Panel()->IsOpen());
  // The closed panel rests at exactly its width, without the extra 100 units it starts from when
  // opening.
  EXPECT_FLOAT_EQ(Panel()->Transform().AnchoredPosition().x, Panel()->Transform().Size().x);

  // With the panel closed, the same key now acts on the tab and leads back to the chat.
  game_->OnEscClick();
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
}

TEST_F(AchievementsTest, TheCloseButtonSlidesThePanelOut) {
  AddAchievement(3001);
  DataManager::SetAchievementState(3001, true);
  OpenTab(TabUIType::Achievement);
  Cell(0)->OnClick();
  Step(0.6);
  // Runs the button's click handling directly, without a tap at a screen position.
  Panel()->m_closeBtn->OnProcessOnClick();
  Step(0.6);
  EXPECT_FALSE(Panel()->IsOpen());
}

TEST_F(AchievementsTest, CellsAndPanelTakeTheFontOfTheLanguage) {
  AddAchievement(3001);
  DataManager::SetAchievementState(3001, true);
  Manager::FontManager fonts;
  fonts.currentFontName = "Boku2-Bold";
  // Set before the tab is opened so that the first filling of the cells already finds the font.
  vask::ui::SetCollectionFontManager(&fonts);
  OpenTab(TabUIType::Achievement);
  EXPECT_EQ(Cell(0)->title->FontName(), "Boku2-Bold");
  Cell(0)->OnClick();
  EXPECT_EQ(Panel()->m_description->FontName(), "Boku2-Bold");

  // The language changes: the cells refilled on the next visit and the next panel take the new font.
  fonts.currentFontName = "NotoSansSC-Medium";
  game_->SwitchTabView(static_cast<int>(TabUIType::Chat));
  Step(0.5);
  game_->SwitchTabView(static_cast<int>(TabUIType::Achievement));
  Step(0.5);
  EXPECT_EQ(Cell(0)->title->FontName(), "NotoSansSC-Medium");
  Cell(0)->OnClick();
  EXPECT_EQ(Panel()->titleText->FontName(), "NotoSansSC-Medium");
  // The manager is a local object known to the collections by pointer, so it is taken out before
  // it is destroyed. The fixture's TearDown does the same, but runs only after this function has
  // ended.
  vask::ui::SetCollectionFontManager(nullptr);
}

}  // namespace
}  // namespace collections_test
