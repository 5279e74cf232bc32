// The character tab and the profile panel: which characters are listed in which cell, locked, unlocked and
// relocked side characters, the stat bars, the title button's popup, the profile's text height and its
// pooled lines (opened and closed many times), and the back key.
#include <gtest/gtest.h>

#include "CollectionsFixture.h"
#include "collections/CharacterInfoAddItem.h"
#include "collections/CharacterInfoCellView.h"
#include "collections/CharacterInfoUIComponent.h"
#include "collections/CharacterListUIComponent.h"
#include "engine/scene/ObjectPool.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"

namespace collections_test {
namespace {

using vask::UIExtension::CharacterInfoAddItem;
using vask::UIExtension::CharacterListUIComponentExtension::MainCharacterInfoCellView;
using vask::UIExtension::CharacterListUIComponentExtension::SubCharacterInfoCellView;
using vask::ui::CharacterListUIComponent;
using vask::ui::TabUIType;

// Character k: name text 1000 + k, profile text 1200 + k, portrait 102, wallpaper 112.
void AddCharacter(int num, int type) {
  ::Character row;
  // All text numbers derive from num: character 2 has its name in text 1002 and its profile in
  // text 1202.
  row.num = num;
  row.type = type;
  row.nameCode = 1000 + num;
  row.notiTextID = 1000 + num;
  row.profileImageCode = 102;
  row.wallpaperImageCode = 112;
  row.infoTextID = 1200 + num;
  Table::Character().Add(std::move(row));
  AddText(1000 + num, "Name " + std::to_string(num));
  AddText(1200 + num, "Profile of " + std::to_string(num));
}

void AddLine(int num, int character, int type) {
  ::Information row;
  // The number is both the row key and the text number, so lines are numbered from 2001 to stay
  // clear of the name and profile texts.
  row.num = num;
  row.content = num;
  // Ties the line to one profile; a panel showing another character must not list it.
  row.Character = character;
  row.type = type;
  row.iconCode = 701;
  Table::Information().Add(std::move(row));
  AddText(num, "Line " + std::to_string(num));
}

class CharactersTest : public CollectionsTest {
 protected:
  void SetUp() override {
    CollectionsTest::SetUp();
    DataManager::InitPlayerData();  // as start-up does: the unlocked profile lines live in the auto-save
    AddPicture(102, "Thumbnail/portrait_mina");
    AddPicture(112, "ChatViewBg/wall_mina");
    AddPicture(701, "Icon/icon_lamp");
    AddText(6, "Set title");
    AddText(17, "Go to the achievements to choose a title?");
    AddText(24, "Yes");
    AddText(25, "No");
    AddCharacter(0, 0);  // the player
    AddCharacter(1, 1);  // side, with stat bar
    AddCharacter(2, 2);  // side, without
    AddCharacter(3, 3);  // not listed
    // Character 3 gets no cell, so index and number part here: character 4 is at index 3, and
    // Entry(3) means character 4.
    AddCharacter(4, 1);
  }

  CharacterListUIComponent* Tab() const { return game_->characterListUIComponent; }
  // The cast yields null when the cell at the index is of the other kind, so a non-null result
  // also proves which cell type the list chose.
  template <class Cell>
  Cell* CellOf(int index) const { return CellAt<Cell>(Tab()->scroller, index); }
  vask::ui::CharacterInfoUIComponent* Panel() const { return game_->characterInfoUIComponent; }
  // Returned by value, so an entry a test holds does not change when the list is filled again.
  CharacterListUIComponent::CharacterInfo Entry(int index) const { return Tab()->characterInfo.at(index); }
};

TEST_F(CharactersTest, TypeThreeIsNotListedAndTheMainCharacterHasItsOwnCell) {
  OpenTab(TabUIType::CharacterList);
  // An assertion that stops the test, because the entries up to index 3 are read right after it.
  ASSERT_EQ(Tab()->characterInfo.size(), 4u);
  const int ids[] = {0, 1, 2, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Entry(i).id, ids[i]);
  EXPECT_TRUE(Entry(0).isMainCharacter);
  EXPECT_TRUE(Entry(1).showStat);
  EXPECT_FALSE(Entry(2).showStat);  // type 2: a side character without stat bar
  EXPECT_FALSE(Entry(2).isMainCharacter);
  // Profile texts start at 1200, so character 2 has 1202.
  EXPECT_EQ(Entry(2).informationCode, 1202);

  auto* main = CellOf<MainCharacterInfoCellView>(0);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->nameText->GetText(), "Name 0");  // main characters are always shown unlocked
  EXPECT_EQ(main->setTitleText->GetText(), "Set title");
  EXPECT_EQ(main->titleText->GetText(), "");
  EXPECT_EQ(SpriteName(main->thumbnail), "portrait_mina");
  EXPECT_TRUE(main->button->Interactable());
  // The distance between two neighbouring offsets is the room the first cell takes, so this shows
  // that the main character's cell is taller than a side cell.
  EXPECT_GT(Tab()->scroller->CellOffset(1) - Tab()->scroller->CellOffset(0), Tab()->subCharacterCellFixedHeight);
  EXPECT_NE(CellOf<SubCharacterInfoCellView>(1), nullptr);
}

TEST_F(CharactersTest, SideCellsShowLockedUnlockedAndRelockedCharacters) {
  DataManager::SetCharacterUnLock(1);
  DataManager::SetCharacterStat(1, 35);
  DataManager::SetCharacterUnLock(2);
  DataManager::SetCharacterUnLock(4);
  DataManager::SetCharacterLock(4);  // locked again by a checkpoint restart
  struct Case {
    const char* what;
    int index;
    bool unlock4;
    std::string name, sprite;
    bool tappable, bar, relock;
  };
  OpenTab(TabUIType::CharacterList);
  const Case cases[] = {
      {"stat bar", 1, true, "Name 1", "portrait_mina", true, true, false},
      {"no stat bar", 2, true, "Name 2", "portrait_mina", true, false, false},
      {"relocked", 3, true, "Name 4", "portrait_mina", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* cell = CellOf<SubCharacterInfoCellView>(c.index);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameText->GetText(), c.name);
    EXPECT_EQ(SpriteName(cell->thumbnail), c.sprite);
    EXPECT_EQ(cell->button->Interactable(), c.tappable);
    // The bar is switched through the object that owns the slider, so this is the visibility of
    // the whole bar and says nothing of its value.
    EXPECT_EQ(cell->statSlider->Owner()->ActiveSelf(), c.bar);
    EXPECT_EQ(cell->m_lock->ActiveSelf(), c.relock);
  }
  auto* withBar = CellOf<SubCharacterInfoCellView>(1);
  EXPECT_FLOAT_EQ(withBar->statSlider->MinValue(), 0.0f);
  EXPECT_FLOAT_EQ(withBar->statSlider->MaxValue(), 100.0f);
  // The slider runs from 0 to 100, so a stat of 35 is set as it is and not scaled to 0.35.
  EXPECT_FLOAT_EQ(withBar->statSlider->Value(), 35.0f);
  // The value is told by the bar alone; the text beside it stays empty.
  EXPECT_EQ(withBar->statText->GetText(), "");
}

TEST_F(CharactersTest, ALockedSideCharacterIsAnonymousAndCannotBeOpened) {
  OpenTab(TabUIType::CharacterList);
  auto* cell = CellOf<SubCharacterInfoCellView>(1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->nameText->GetText(), "???");
  EXPECT_EQ(SpriteName(cell->thumbnail), "ui_ic_locked_03");
  EXPECT_FALSE(cell->statSlider->Owner()->ActiveSelf());
  EXPECT_FALSE(cell->button->Interactable());
  // A real tap at the centre of the button, so the disabled state is tested on the path a player's
  // finger takes.
  engine::EventSystem::Get().InjectTap(cell->button->Transform().CanvasRect().Center());
  Frames(1);
  EXPECT_FALSE(Panel()->IsOpen());

  // Unlocked meanwhile, it shows on the next visit.
  game_->SwitchTabView(static_cast<int>(TabUIType::Chat));
  Step(0.5);
  // The change happens while the chat is showing, so the name can appear only through a new
  // filling of the list.
  DataManager::SetCharacterUnLock(1);
  game_->SwitchTabView(static_cast<int>(TabUIType::CharacterList));
  Step(0.5);
  // The cell is fetched again, since the list may use another cell object for this index after the
  // return.
  EXPECT_EQ(CellOf<SubCharacterInfoCellView>(1)->nameText->GetText(), "Name 1");
}

TEST_F(CharactersTest, TheProfileStatBarWaitsForTheFirstClear) {
  DataManager::SetCharacterUnLock(1);
  DataManager::SetCharacterStat(1, 60);
  OpenTab(TabUIType::CharacterList);
  ASSERT_TRUE(CellOf<SubCharacterInfoCellView>(1)->statSlider->Owner()->ActiveSelf());  // the list shows it

  // The check below depends on a save without a finished run, so that is made certain first.
  ASSERT_EQ(DataManager::ClearCount(), 0);
  // Opens the panel from a list entry directly; the cell and its button take no part.
  Panel()->Show(Entry(1));
  EXPECT_FALSE(Panel()->statSlider->Owner()->ActiveSelf());
  DataManager::SetClearCount(1);
  // The clear count is looked at when a profile is shown, so the same entry is shown once more
  // after the change.
  Panel()->Show(Entry(1));
  EXPECT_TRUE(Panel()->statSlider->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(Panel()->statSlider->Value(), 60.0f);
  Panel()->Show(Entry(2));  // cleared, but a character without stats
  EXPECT_FALSE(Panel()->statSlider->Owner()->ActiveSelf());
}

TEST_F(CharactersTest, TheProfileTextAreaGrowsFiftyPerLine) {
  // Replaces the one-line text from the set-up. Find gives read-only rows, hence the cast, and the
  // change must come before Show, which takes the text.
  const_cast<::Language*>(Table::Language().Find(1201))->eng = "One\nTwo\nThree";
  OpenTab(TabUIType::CharacterList);
  auto* panel = Panel();
  Panel()->Show(Entry(1));
  EXPECT_EQ(panel->informationText->GetText(), "One\nTwo\nThree");
  // Three lines of 50 make 150 on top of the height the area was laid out with.
  EXPECT_FLOAT_EQ(panel->informationRect->Transform().SizeDelta().y, panel->m_Ori_InformationRectHeight + 150.0f);
  EXPECT_EQ(panel->titleText->GetText(), "Name 1");
  EXPECT_EQ(SpriteName(panel->backgroundImage), "wall_mina");
  EXPECT_FALSE(panel->thumbnailImage->Owner()->ActiveSelf());
  Panel()->Show(Entry(2));
  // One line gives 50 over the laid-out height again. The growth is counted from the stored height
  // and does not pile up on the previous profile's 150.
  EXPECT_FLOAT_EQ(panel->informationRect->Transform().SizeDelta().y, panel->m_Ori_InformationRectHeight + 50.0f);

  // One long line that wraps: the area grows to hold it instead of cutting it.
  std::string longLine;
  // Twelve sentences of 40 characters with no line break: counted by breaks alone this is a single
  // line, worth only 50.
  for (int i = 0; i < 12; ++i) longLine += "Caretaker of the house for forty years. ";
  const_cast<::Language*>(Table::Language().Find(1202))->eng = longLine;
  Panel()->Show(Entry(2));
  // The height has to be asked for at the text's actual width, because the width decides where the
  // lines wrap.
  const float needed = panel->informationText->PreferredHeight(panel->informationText->Transform().Size().x);
  // Makes sure the text really wraps over several lines; otherwise the next check would hold
  // without any extra growth.
  EXPECT_GT(needed, 150.0f);
  EXPECT_GE(panel->informationText->Transform().Size().y, needed);
}

TEST_F(CharactersTest, EnteringTheGameAgainKeepsTheLaidOutTextHeightAndTheList) {
  const_cast<::Language*>(Table::Language().Find(1201))->eng = "One\nTwo\nThree";
  OpenTab(TabUIType::CharacterList);
  auto* panel = Panel();
  const float laidOut = panel->m_Ori_InformationRectHeight;
  // Leaves the text area 150 taller than laid out at the moment everything is initialised again.
  // If the height were measured anew then, the base would include those 150 and each entry would
  // add more.
  panel->Show(Entry(1));
  // A chapter change enters the game screen again: every tab and panel is initialised once more.
  game_->InitChatUI();
  Frames(1);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_FLOAT_EQ(panel->m_Ori_InformationRectHeight, laidOut);
  OpenTab(TabUIType::CharacterList);
  // Still four: the second initialisation has to replace the entries, since appending them would
  // give eight.
  ASSERT_EQ(Tab()->characterInfo.size(), 4u);
  panel->Show(Entry(1));
  EXPECT_FLOAT_EQ(panel->informationRect->Transform().SizeDelta().y, laidOut + 150.0f);
  EXPECT_EQ(CellOf<MainCharacterInfoCellView>(0)->nameText->GetText(), "Name 0");
}

TEST_F(CharactersTest, ProfileLinesAreLockedOrShownWithATrailingSpacer) {
  AddLine(2001, 1, 0);  // unlocked, with its icon
  AddLine(2002, 1, 1);  // locked
  AddLine(2003, 4, 1);
  DataManager::SetCharacterInfoAddList(2001);
  OpenTab(TabUIType::CharacterList);
  auto* panel = Panel();

  panel->Show(Entry(2));  // no lines of its own: no spacer either
  EXPECT_TRUE(panel->AddedItems().empty());

  panel->Show(Entry(1));
  ASSERT_EQ(panel->AddedItems().size(), 3u);
  CharacterInfoAddItem* open = panel->AddedItems()[0];
  EXPECT_TRUE(open->m_text->Owner()->ActiveSelf());
  EXPECT_EQ(open->m_text->GetText(), "Line 2001");
  EXPECT_TRUE(open->m_icon->Owner()->ActiveSelf());
  EXPECT_EQ(SpriteName(open->m_icon), "icon_lamp");
  EXPECT_FALSE(open->m_lock->ActiveSelf());
  CharacterInfoAddItem* locked = panel->AddedItems()[1];
  EXPECT_FALSE(locked->m_text->Owner()->ActiveSelf());
  EXPECT_FALSE(locked->m_icon->Owner()->ActiveSelf());
  EXPECT_TRUE(locked->m_lock->ActiveSelf());
  CharacterInfoAddItem* spacer = panel->AddedItems()[2];
  // The spacer is an item of the same type with its background and lock switched off, so it only
  // takes up room.
  EXPECT_FALSE(spacer->m_backImg->Owner()->ActiveSelf());
  EXPECT_FALSE(spacer->m_lock->ActiveSelf());

  // A second profile without closing the first shows only its own lines.
  panel->Show(Entry(3));
  // Entry 3 is character 4, with one line and the spacer.
  ASSERT_EQ(panel->AddedItems().size(), 2u);
  EXPECT_TRUE(panel->AddedItems()[0]->m_lock->ActiveSelf());
  // The three items of the earlier profile must have left the root; if they were only hidden
  // there, five children would be counted.
  EXPECT_EQ(panel->addItemRoot->ChildCount(), 2u);
}

TEST_F(CharactersTest, OpeningAndClosingAProfileAHundredTimesReusesTheSameLines) {
  AddLine(2001, 1, 0);
  AddLine(2002, 1, 0);
  DataManager::SetCharacterUnLock(1);
  OpenTab(TabUIType::CharacterList);
  auto* panel = Panel();
  engine::ObjectPool* pool = panel->ItemPool();
  ASSERT_NE(pool, nullptr);
  for (int i = 0; i < 100; ++i) {
    panel->Show(Entry(1));
    ASSERT_EQ(panel->AddedItems().size(), 3u) << i;
    for (CharacterInfoAddItem* item : panel->AddedItems()) {
      // Checked before the item is used further: an item that comes back from the pool must never
      // have been destroyed.
      ASSERT_FALSE(item->IsDestroyed()) << i;
      ASSERT_TRUE(item->Owner()->ActiveSelf()) << i;
      // Items leave the root when they are returned, so each one has to be attached to it again
      // when it is taken out.
      ASSERT_EQ(item->Owner()->Parent(), panel->addItemRoot) << i;
    }
    // In even rounds the second Show has to give back its three items before it takes three, or
    // the pool would have to make more than three.
    if (i % 2 == 0) panel->Show(Entry(1));  // opened again without closing
    panel->Close();
    Step(0.6);
    ASSERT_FALSE(panel->IsOpen()) << i;
    ASSERT_TRUE(panel->AddedItems().empty()) << i;
    // Nothing may stay in use after closing; one forgotten item per round would add up to a
    // hundred.
    ASSERT_EQ(pool->CountActive(), 0u) << i;
  }
  EXPECT_EQ(pool->CountInactive(), 3u);  // three items were ever made
  EXPECT_EQ(panel->addItemRoot->ChildCount(), 0u);
}

TEST_F(CharactersTest, TheTitleButtonAsksAndLeadsToTheAchievementsTab) {
  OpenTab(TabUIType::CharacterList);
  auto* main = CellOf<MainCharacterInfoCellView>(0);
  auto* popups = vask::UIExtension::PopupMessageUtility::Get();
  ASSERT_NE(popups, nullptr);

  main->titleButton->OnProcessOnClick();
  vask::UIExtension::PopupMessage* popup = popups->CurrentPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->mainText->GetText(), "Go to the achievements to choose a title?");
  // Button 0 agrees and button 1 declines; the clicks below rely on this order.
  EXPECT_EQ(popup->buttons[0]->text->GetText(), "Yes");
  EXPECT_EQ(popup->buttons[1]->text->GetText(), "No");
  popup->buttons[1]->OnProcessOnClick();
  // The popup is no longer the current one right after the click, without a frame in between.
  EXPECT_EQ(popups->CurrentPopup(), nullptr);
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::CharacterList);
  // The popup is gone: its buttons do nothing any more.
  popup->buttons[0]->OnProcessOnClick();
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::CharacterList);

  // Calls the function on the cell directly. Despite its name it only asks: the tab changes after
  // the first button is clicked.
  main->SwitchToAchievementTab();
  popup = popups->CurrentPopup();
  ASSERT_NE(popup, nullptr);
  popup->buttons[0]->OnProcessOnClick();
  EXPECT_EQ(popups->CurrentPopup(), nullptr);
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Achievement);
}

TEST_F(CharactersTest, TheBackKeyClosesTheProfileFirst) {
  AddLine(2001, 0, 0);
  OpenTab(TabUIType::CharacterList);
  // Opens the profile through the cell's own handler, so the entry it passes on is tested as well.
  CellOf<MainCharacterInfoCellView>(0)->ShowCharacterInfo();
  ASSERT_TRUE(Panel()->IsOpen());
  // The player's single line and the spacer.
  EXPECT_EQ(Panel()->AddedItems().size(), 2u);
  Step(0.6);
  game_->OnEscClick();
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::CharacterList);
  // The lines go back as soon as closing begins, while the panel is still sliding out; IsOpen
  // turns false only after the step below.
  EXPECT_TRUE(Panel()->AddedItems().empty());
  Step(0.6);
  EXPECT_FALSE(Panel()->IsOpen());
  // With the profile gone, the second press leaves the tab.
  game_->OnEscClick();
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
}

}  // namespace
}  // namespace collections_test
