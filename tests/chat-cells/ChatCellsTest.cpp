// The chat cells with their templates: which entries get a name cell and what it shows, what each cell
// measures, the choice cell's options, costs and pulse, and the list layouts built on the measured heights.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "CellsFixture.h"
#include "chat/cells/AnimationCell.h"
#include "chat/cells/ImageCell.h"
#include "chat/cells/NormalDialogCell.h"
#include "chat/cells/SelectCell.h"
#include "chat/cells/SelectCellCost.h"
#include "chat/cells/ThumbnailCell.h"
#include "chat/cells/eChatCellViewPrefab.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "shell/ShellComponents.h"

using namespace cells_test;
using chat_test::Command;
using chat_test::DataManager;
using chat_test::Parameter;
using vask::ui::ChatUIComponent;

namespace {

constexpr int kFirst = 10000100;

// "n" for a name cell, "m" for any other entry, in transcript order.
std::string Pattern(const std::vector<vask::data::SavedChatData>& transcript) {
  std::string out;
  for (const auto& entry : transcript) out += entry.isNameCell ? 'n' : 'm';
  return out;
}

}  // namespace

class ChatCellsTest : public CellsTest {};

// A name cell needs a row off the centre with both a portrait and a name, and a speaker who
// differs from the last one shown. The whole pattern is compared, so an extra or misplaced name
// cell fails as well as an absent one.
TEST_F(ChatCellsTest, NameCellsGoAboveTheFirstLineOfEachSpeaker) {
  constexpr auto L = NodeType::NormalDialog;
  struct Case {
    const char* what;
    // (position, kind, thumbnail, nameCode) per row.
    std::vector<std::tuple<int, NodeType, int, int>> rows;
    const char* transcript;
  };
  // In "another speaker in between" the speakers 1, 2, 1 each differ from the one before, giving
  // "nm" three times. A system line also ends a speaker's run, so the line after it gets its name
  // again. A monologue does not, and adds no entry, so three rows yield only "nmm".
  const Case cases[] = {
      {"same speaker twice", {{1, L, 1, 1}, {1, L, 1, 1}}, "nmm"},
      {"the player's side too", {{2, L, 1, 1}, {2, L, 1, 1}}, "nmm"},
      {"a monologue in between leaves no entry", {{1, L, 1, 1}, {1, NodeType::Monolog, 1, 1}, {1, L, 1, 1}}, "nmm"},
      {"another speaker in between", {{1, L, 1, 1}, {1, L, 2, 2}, {1, L, 1, 1}}, "nmnmnm"},
      {"another portrait under the same name", {{1, L, 1, 1}, {1, L, 2, 1}}, "nmnm"},
      {"a system line in between", {{1, L, 1, 1}, {0, NodeType::SystemMessage, 0, 0}, {1, L, 1, 1}}, "nmmnm"},
      {"centre rows never", {{0, L, 1, 1}, {0, L, 1, 1}}, "mm"},
      {"no portrait", {{1, L, 0, 1}}, "m"},
      {"no name", {{1, L, 1, 0}}, "m"},
      {"a picture by a new speaker", {{1, L, 1, 1}, {1, NodeType::Image, 2, 2}}, "nmnm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case needs an empty transcript and fresh tables. Calling the pair in this order keeps
    // it balanced, as the framework has already run SetUp() before the first case and runs
    // TearDown() after the last.
    TearDown();
    SetUp();
    std::vector<std::pair<ChatData, std::string>> rows;
    int id = kFirst;
    for (const auto& [position, kind, thumbnail, nameCode] : c.rows) {
      rows.emplace_back(Spoken(id, kind, position, thumbnail, nameCode), "line");
      id += 10;
    }
    Play(rows);
    EXPECT_EQ(Pattern(chat_->SaveChatDataList()), c.transcript);
  }
}

TEST_F(ChatCellsTest, TheNameCellShowsThePortraitAndTheNameAndIsAHundredHigh) {
  Play({{Spoken(kFirst, NodeType::NormalDialog, 1, 2, 2), "hello"}});
  ASSERT_EQ(Pattern(chat_->SaveChatDataList()), "nm");
  EXPECT_FLOAT_EQ(chat_->SaveChatDataList()[0].height, cells::ThumbnailCell::Height);
  auto* cell = CellAt<cells::ThumbnailCell>(0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text->GetText(), "Gu");
  // Portrait 2's picture, made round: its corner is transparent, its middle opaque.
  ASSERT_NE(cell->thumbnailImage->Sprite(), nullptr);
  SDL_Surface* s = cell->thumbnailImage->Sprite()->Surface();
  const auto alpha = [s](int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] >> 24; };
  // In a 64 × 64 picture the inscribed circle has its centre at 32, 32 and a radius of 32, so
  // pixel 0, 0 lies about 45 away and outside it.
  EXPECT_EQ(alpha(0, 0), 0u);
  EXPECT_EQ(alpha(32, 32), 255u);
}

TEST_F(ChatCellsTest, AMissingPortraitOrNameIsLoggedAndTheCellStillStands) {
  ::SourceList empty;
  // Portrait 7 has a row but no picture, while name 9 has no row at all. Both numbers are
  // non-zero, so the name cell is still made and the gaps appear only when it is filled.
  empty.Num = 7;
  Table::SourceList().Add(std::move(empty));
  engine::LogCapture log;
  Play({{Spoken(kFirst, NodeType::NormalDialog, 1, 7, 9), "hello"}});
  EXPECT_TRUE(log.Contains(engine::Format("Thumnail null !!/ id:{0}/thumnail:7", kFirst)));
  EXPECT_TRUE(log.Contains(engine::Format("Name is null !!/ id:{0}/nameCode:9", kFirst)));
  EXPECT_FLOAT_EQ(chat_->SaveChatDataList()[0].height, 100.0f);
}

TEST_F(ChatCellsTest, ABubbleIsMeasuredFromItsTextAndKeepsWithinItsWidth) {
  // No row has a portrait or a name, so no name cells are inserted and entry i is row i.
  Play({{Spoken(kFirst, NodeType::NormalDialog, 1, 0, 0), "Hi"},
        {Spoken(kFirst + 10, NodeType::NormalDialog, 1, 0, 0),
         "A much longer line that cannot fit on one row of the bubble and has to wrap onto the next lines"},
        {Spoken(kFirst + 20, NodeType::NormalDialog, 1, 0, 0), "one;two"},
        {Spoken(kFirst + 30, NodeType::NormalDialog, 1, 0, 0), "stray {brace"}});
  ASSERT_EQ(chat_->SaveChatDataList().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto* cell = CellAt<cells::NormalDialogCell>(i);
    ASSERT_NE(cell, nullptr);
    const engine::Vector2 text = cell->text->Transform().Size();
    const engine::Vector2 bubble = cell->imageTransform->Transform().Size();
    EXPECT_LE(text.x, cell->maxWidth);
    // The text takes the height it needs at the widest allowed width, even where its box is
    // narrower. The bubble adds its padding to the text, and the entry adds the content padding to
    // the bubble. A change in one of them has to carry through to the stored height, or the list
    // would leave gaps or overlap.
    EXPECT_FLOAT_EQ(text.y, cell->text->PreferredHeight(cell->maxWidth));
    EXPECT_FLOAT_EQ(bubble.x, text.x + cell->textPadding.x);
    EXPECT_FLOAT_EQ(bubble.y, text.y + cell->textPadding.y);
    EXPECT_FLOAT_EQ(chat_->SaveChatDataList()[i].height, bubble.y + cell->contentPaddingHeight);
  }
  // Fetches the cell on every call, as CellAt() may scroll and a pointer kept from before could by
  // then show another entry.
  const auto height = [&](int i) { return CellAt<cells::NormalDialogCell>(i)->text->Transform().Size().y; };
  const auto width = [&](int i) { return CellAt<cells::NormalDialogCell>(i)->text->Transform().Size().x; };
  // The short line hugs its text; the long one takes the whole width and several lines; ";" breaks a line.
  EXPECT_LT(width(0), 200.0f);
  EXPECT_FLOAT_EQ(width(1), CellAt<cells::NormalDialogCell>(1)->maxWidth);
  EXPECT_GT(height(1), 2.5f * height(0));
  EXPECT_GT(height(2), 1.5f * height(0));
  EXPECT_LT(height(2), height(1));
  EXPECT_EQ(CellAt<cells::NormalDialogCell>(2)->text->GetText(), "one\ntwo");
  EXPECT_EQ(CellAt<cells::NormalDialogCell>(3)->text->GetText(), "stray {brace");
}

TEST_F(ChatCellsTest, ACentredLineKeepsTheBandWidthAndItsCardHugsTheText) {
  Play({{Spoken(kFirst, NodeType::NormalDialog, 0, 0, 0), "Narration"},
        {Spoken(kFirst + 10, NodeType::SystemMessage, 0, 0, 0), "Chapter one"}});
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* cell = CellAt<cells::NormalDialogCell>(i);
    ASSERT_NE(cell, nullptr);
    // Centred templates split two roles: imageTransform keeps its width whatever the text, while
    // fitBackground is the card that follows it. Without the card the checks below would read
    // through null.
    ASSERT_NE(cell->fitBackground, nullptr);
    const engine::Vector2 text = cell->text->Transform().Size();
    // The band spans the cell less its margins; the card is the text plus its padding.
    EXPECT_FLOAT_EQ(cell->imageTransform->Transform().Size().x, 1080.0f - 80.0f);
    EXPECT_FLOAT_EQ(cell->fitBackground->Transform().Size().x, text.x + cell->fitPadding.x);
    EXPECT_FLOAT_EQ(cell->fitBackground->Transform().Size().y, text.y + cell->fitPadding.y);
  }
}

TEST_F(ChatCellsTest, PicturesAreBoxedByTheirLongerSideAndAMissingOneIsAHundredSquare) {
  auto& pictures = engine::SpriteLibrary::Get().AddAtlas("Images");
  pictures.Add(MakeSprite("wide", 400, 200, 0xFF808080u));
  pictures.Add(MakeSprite("tall", 200, 400, 0xFF808080u));
  pictures.Add(MakeSprite("square", 300, 300, 0xFF808080u));
  struct Case {
    const char* name;
    engine::Vector2 box;
  };
  // The longer side becomes 300 and the other follows the ratio: "wide" is 400 × 200, so its
  // height is 200 × 300 / 400 = 150. A name that no atlas has falls back to 100 × 100.
  const Case cases[] = {{"wide", {300, 150}}, {"tall", {150, 300}}, {"square", {300, 300}}, {"nowhere", {100, 100}}};
  int id = kFirst;
  for (const Case& c : cases) {
    Add(Spoken(id, NodeType::Image, 1, 0, 0), c.name);
    id += 10;
  }
  const engine::SceneTemplate* tmpl = prefabs_->GetChatCellView(chat_, 7, 1);
  ASSERT_NE(tmpl, nullptr);
  engine::GameObject* object = tmpl->Instantiate(nullptr);
  auto* cell = object->GetComponent<cells::ImageCell>();
  ASSERT_NE(cell, nullptr);
  // Set here so that the expected boxes do not depend on the limits stored in the template, and
  // before SetData(), which measures with them.
  cell->imageMaxWidth = 300;
  cell->imageMaxHeight = 300;
  id = kFirst;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float height = -1;
    // One cell serves every case in turn, so a size left from the case before would show: the
    // missing picture comes right after one of 300 × 300.
    cell->SetData(id, height);
    EXPECT_EQ(cell->m_filePath, std::string("Images/") + c.name);
    EXPECT_FLOAT_EQ(cell->button->Transform().Size().x, c.box.x);
    EXPECT_FLOAT_EQ(cell->button->Transform().Size().y, c.box.y);
    EXPECT_FLOAT_EQ(height, c.box.y + cell->contentPaddingHeight);
    // The frame is the box grown by its padding on every side.
    EXPECT_FLOAT_EQ(cell->frame->Transform().Size().x, c.box.x + 2 * cell->framePadding);
    id += 10;
  }
}

TEST_F(ChatCellsTest, PicturePathsFollowTheRowKind) {
  engine::SpriteLibrary::Get().AddAtlas("Artifacts").Add(MakeSprite("key", 100, 50, 0xFF808080u));
  engine::SpriteLibrary::Get().AddAtlas("Achievement").Add(MakeSprite("medal", 50, 100, 0xFF808080u));
  Play({{Spoken(kFirst, NodeType::Artifact, 0, 0, 0), "key"},
        {Spoken(kFirst + 10, NodeType::AchievementImg, 0, 0, 0), "medal"},
        {Spoken(kFirst + 20, NodeType::Image, 0, 0, 0), "gone"},
        {Spoken(kFirst + 30, NodeType::NormalDialog, 0, 0, 0), "still going"}});
  ASSERT_EQ(chat_->SaveChatDataList().size(), 4u);
  const char* paths[] = {"Artifacts/key", "Achievement/medal", "Images/gone"};
  for (int i = 0; i < 3; ++i) {
    auto* cell = CellAt<cells::ImageCell>(i);
    ASSERT_NE(cell, nullptr) << i;
    EXPECT_EQ(cell->m_filePath, paths[i]);
  }
  // The artifact is landscape: the width is its maximum; the missing picture is a 100 × 100 box, and the
  // list went on to the next row.
  auto* artifact = CellAt<cells::ImageCell>(0);
  EXPECT_FLOAT_EQ(artifact->button->Transform().Size().x, artifact->imageMaxWidth);
  EXPECT_FLOAT_EQ(CellAt<cells::ImageCell>(2)->button->Transform().Size().y, 100.0f);
  EXPECT_NE(CellAt<cells::NormalDialogCell>(3), nullptr);
}

TEST_F(ChatCellsTest, OptionsSplitAtSlashesAndAnItalicClosingTagSurvives) {
  // The text has three slashes, but the one in the closing tag belongs to the second option, so
  // three options remain; a split at every slash would give four.
  Play({{Spoken(kFirst, NodeType::Select3, 2, 0, 0), "a/b<i>c</i>/d"}});
  auto* cell = CellAt<cells::SelectCell>(0);
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(cell->buttons.size(), 3u);
  EXPECT_EQ(cell->buttons[0]->text->GetText(), "a");
  EXPECT_EQ(cell->buttons[1]->text->GetText(), "b<i>c</i>");
  EXPECT_EQ(cell->buttons[2]->text->GetText(), "d");
  // Stacked from the top: each button below the one before, half the content padding apart.
  float y = cell->contentPaddingHeight / 2;
  for (auto* button : cell->buttons) {
    const engine::Vector2 size = button->Transform().Size();
    EXPECT_FLOAT_EQ(button->Transform().AnchoredPosition().y, y + size.y / 2);
    // Every button as wide as the template's column, however short its text, so that they line up.
    EXPECT_FLOAT_EQ(size.x, std::max(cell->buttonWidth, button->text->Transform().Size().x + cell->textPadding.x));
    EXPECT_FLOAT_EQ(size.x, 900.0f);
    EXPECT_TRUE(button->Interactable());
    y += size.y + cell->contentPaddingHeight / 2;
  }
  // After the loop y holds three button heights and four half paddings: one above, two between and
  // one below. It must equal the height stored for the entry.
  EXPECT_FLOAT_EQ(chat_->SaveChatDataList()[0].height, y);
}

TEST_F(ChatCellsTest, MoreOptionsThanButtonsAreLoggedAndTheRestIsLaidOut) {
  engine::LogCapture log;
  Play({{Spoken(kFirst, NodeType::Select1, 0, 0, 0), "only/extra/more"}});
  auto* cell = CellAt<cells::SelectCell>(0);
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(cell->buttons.size(), 1u);
  EXPECT_EQ(cell->buttons[0]->text->GetText(), "only");
  EXPECT_GE(log.Count("check Wrong Position '/' !!!"), 2u);
  // The two extra options add only their spacing.
  const float button = cell->buttons[0]->Transform().Size().y;
  // One half padding lies above the first option and one after each of the three, which makes
  // four, plus the height of the only button.
  EXPECT_FLOAT_EQ(chat_->SaveChatDataList()[0].height, 4 * (cell->contentPaddingHeight / 2) + button);
}

TEST_F(ChatCellsTest, PickingAReplyRemovesTheChoiceAndTheMessagesAboveKeepTheirPlace) {
  ChatData choice = Spoken(kFirst + 20, NodeType::Select, 2, 0, 0);
  // The first reply takes its successor from slot 0 and the second from slot 2; slot 1 stays 0.
  // With the second reply picked the chat must end at kFirst + 40.
  choice.nextIndices = {kFirst + 30, 0, kFirst + 40};
  Add(choice, "left/right");
  Add(Spoken(kFirst + 30, NodeType::NormalDialog, 1, 1, 1), "took the first");
  Add(Spoken(kFirst + 40, NodeType::NormalDialog, 1, 1, 1), "took the second");
  // The last row repeats the number of the choice, since Play() links each row to the one after it
  // and so makes the choice the successor of the second line.
  Play({{Spoken(kFirst, NodeType::NormalDialog, 1, 1, 1), "first line"},
        {Spoken(kFirst + 10, NodeType::NormalDialog, 1, 1, 1), "second line"},
        {Spoken(kFirst + 20, NodeType::Select, 2, 0, 0), ""}});
  ASSERT_EQ(Pattern(chat_->SaveChatDataList()), "nmmm");
  auto* cell = CellAt<cells::SelectCell>(3);
  ASSERT_NE(cell, nullptr);
  const engine::Rect before = CellRect(2);

  // Taps the middle of the second button through the event system, so that finding the button on
  // screen and its own click handling are covered, which a direct OnClick() would skip.
  const engine::Rect button = cell->buttons[1]->Transform().CanvasRect();
  engine::EventSystem::Get().InjectTap({button.x + button.width / 2, button.y + button.height / 2});
  Frames(1);
  // The choice cell is gone and the second message did not move.
  EXPECT_EQ(cell->selectId, 1);
  // kFirst appears twice because a name cell carries the number of the row it stands above.
  EXPECT_EQ(Ids(), (std::vector<int>{kFirst, kFirst, kFirst + 10}));
  EXPECT_FLOAT_EQ(CellRect(2).y, before.y);
  Step(1.0);
  // The row of the second option followed, below it.
  EXPECT_EQ(Ids().back(), kFirst + 40);
  EXPECT_FLOAT_EQ(CellRect(2).y, before.y);
}

TEST_F(ChatCellsTest, AReplyTheBalanceCannotPayForKeepsTheChoiceAndFreesItsButtons) {
  // Init() reads the settings, so all three rows have to be in the table first. The starting
  // balance of 2 is below the price of 3.
  AddSetting(1, "TICKET_COST_FREE", 0);
  AddSetting(2, "TICKET_COST_PREMIUM", 3);
  AddSetting(3, "USER_TICKET_DEFAULT_AMOUNT", 2);
  CoreSystem::Setting::Instance().Init();
  constexpr int kChapter6 = 60000100;
  ChatData choice = Spoken(kChapter6, NodeType::Select, 0, 0, 0);
  choice.value1 = "0,3";
  choice.nextIndices = {kChapter6 + 10, 0, kChapter6 + 20};
  Add(choice, "free/costly");
  Add(Spoken(kChapter6 + 10, NodeType::NormalDialog, 1, 0, 0), "free one");
  Add(Spoken(kChapter6 + 20, NodeType::NormalDialog, 1, 0, 0), "costly one");
  Start(kChapter6);
  Step(1.0);
  auto* cell = CellAt<cells::SelectCell>(0);
  ASSERT_NE(cell, nullptr);

  // The badges: nothing on the free reply, "-3" on the other.
  auto badge = [cell](int i) { return cell->buttons[i]->GetComponentInChildren<cells::SelectCellCost>(true); };
  // The badge is looked up with inactive objects included, since the one on the free reply is
  // switched off and would otherwise not be found.
  EXPECT_FALSE(badge(0)->Owner()->ActiveSelf());
  EXPECT_TRUE(badge(1)->Owner()->ActiveSelf());
  EXPECT_EQ(badge(1)->m_text->GetText(), "-3");

  // Two tickets do not pay for three: the chat stays on the choice, the buttons work again.
  cell->OnClick(1);
  Step(0.5);
  EXPECT_EQ(DataManager::Id(), kChapter6);
  EXPECT_EQ(Ids(), (std::vector<int>{kChapter6}));
  EXPECT_TRUE(cell->buttons[0]->Interactable());
  EXPECT_TRUE(cell->buttons[1]->Interactable());
  EXPECT_EQ(DataManager::GetTicketAmount(), 2);

  // With five the reply is charged and the chat goes on.
  DataManager::AdjustTicketAmount(3);
  cell->OnClick(1);
  Step(1.0);
  // 2 + 3 = 5, less the price of 3, is 2 again. The balance equals the one after the refusal, so
  // it is the transcript below, with the choice gone and the costly row in, that tells the two
  // apart.
  EXPECT_EQ(DataManager::GetTicketAmount(), 2);
  EXPECT_EQ(Ids(), (std::vector<int>{kChapter6 + 20}));
}

TEST_F(ChatCellsTest, BadgesStayHiddenBeforeChapterFive) {
  AddSetting(1, "TICKET_COST_PREMIUM", 3);
  CoreSystem::Setting::Instance().Init();
  ChatData choice = Spoken(20000100, NodeType::Select, 0, 0, 0);
  // Both replies cost 3, so a price of zero cannot be the reason for a hidden badge; what hides
  // them is the chapter in the row number.
  choice.value1 = "3,3";
  Add(choice, "one/two");
  Start(20000100);
  Step(1.0);
  auto* cell = CellAt<cells::SelectCell>(0);
  ASSERT_NE(cell, nullptr);
  for (auto* button : cell->buttons)
    EXPECT_FALSE(button->GetComponentInChildren<cells::SelectCellCost>(true)->Owner()->ActiveSelf());
}

TEST_F(ChatCellsTest, VisibleReplyButtonsPulseFromGreyAndStopWhenHidden) {
  Play({{Spoken(kFirst, NodeType::Select, 0, 0, 0), "yes/no"}});
  auto* cell = CellAt<cells::SelectCell>(0);
  ASSERT_NE(cell, nullptr);
  engine::Graphic* graphic = cell->buttons[0]->TargetGraphic();
  // Half a second into the second half of a loop: between grey and white.
  Step(1.5);
  // The colour moves between half grey and white, so at a moment inside the loop red lies strictly
  // between 0.5 and 1. A button resting at white would fail the upper bound.
  const float r = graphic->Color().r;
  EXPECT_GT(r, 0.5f);
  EXPECT_LT(r, 1.0f);
  const int running = engine::Tweens::ActiveCount();
  EXPECT_GE(running, 2);
  // Scrolled out of view, the cell is recycled and its pulse stops.
  Add(Spoken(kFirst + 10, NodeType::SystemMessage, 0, 0, 0), "below");
  for (int i = 0; i < 20; ++i) chat_->AddSaveChatDataList(vask::data::SavedChatData(kFirst + 10, false));
  // The entries were added directly, so the layout is rebuilt with them before scrolling to an end
  // that depends on their heights.
  chat_->ResizeScrollRect(true);
  list_->SetScrollPosition(list_->ScrollSize());
  EXPECT_EQ(list_->GetActiveCell(0), nullptr);
  // One tween less for each of the two buttons. A pulse that outlived its cell would keep painting
  // a button after the cell is reused for another entry.
  EXPECT_EQ(engine::Tweens::ActiveCount(), running - 2);
}

TEST_F(ChatCellsTest, LayoutsNeverTakeTheBottomPaddingBelowAHundred) {
  std::vector<std::pair<ChatData, std::string>> rows;
  for (int i = 0; i < 12; ++i) rows.emplace_back(Spoken(kFirst + 10 * i, NodeType::NormalDialog, 1, 1, 1), "line");
  Play(rows);
  EXPECT_FLOAT_EQ(list_->PaddingBottom(), ChatUIComponent::_defaultScrollerBottomPadding);
  // A page break raises it; the messages that follow take it back, never below 100.
  chat_->SnapToTop(true);
  EXPECT_GT(list_->PaddingBottom(), 500.0f);
  for (int i = 0; i < 12; ++i) {
    ChatData row = Spoken(kFirst + 200 + 10 * i, NodeType::NormalDialog, 1, 1, 1);
    chat_->AddSaveChatDataList(vask::data::SavedChatData(row.num, false));
    Add(row, "another line;with a second one");
    chat_->ResizeScrollRect(i % 2 == 0);
    EXPECT_GE(list_->PaddingBottom(), ChatUIComponent::_defaultScrollerBottomPadding);
  }
  // The twelve messages of two lines each fill the page, so the extra room is used up completely
  // and the padding rests at the default.
  EXPECT_FLOAT_EQ(list_->PaddingBottom(), ChatUIComponent::_defaultScrollerBottomPadding);
}

TEST_F(ChatCellsTest, SnapToTopPutsTheMessageAtTheTopAndTheNextOnesBelowIt) {
  std::vector<std::pair<ChatData, std::string>> rows;
  for (int i = 0; i < 10; ++i)
    rows.emplace_back(Spoken(kFirst + 10 * i, NodeType::NormalDialog, 1, 1 + i % 2, 1 + i % 2), "line");
  ChatData paged = Spoken(kFirst + 100, NodeType::NormalDialog, 1, 1, 1);
  paged.command1 = static_cast<int>(Command::SnapToTop);
  rows.emplace_back(paged, "a new page");
  rows.emplace_back(Spoken(kFirst + 110, NodeType::NormalDialog, 1, 1, 1), "next on the page");
  Play(rows);
  const int count = static_cast<int>(chat_->SaveChatDataList().size());
  // Twenty entries for the ten lines, then a name cell, its bubble and the next line, make 23.
  // Counted from the end, count - 3 is the name cell of the paged message.
  ASSERT_EQ(chat_->SaveChatDataList()[count - 3].id, kFirst + 100);
  ASSERT_TRUE(chat_->SaveChatDataList()[count - 3].isNameCell);
  // The paged message's name cell starts the view; its bubble and the next line follow below.
  const float top = root_->Transform().CanvasRect().y;
  EXPECT_NEAR(CellRect(count - 3).y, top, 1.0f);
  EXPECT_NEAR(CellRect(count - 2).y, CellRect(count - 3).y + 100.0f, 1.0f);
  EXPECT_GT(CellRect(count - 1).y, CellRect(count - 2).y);
  EXPECT_GT(list_->PaddingBottom(), ChatUIComponent::_defaultScrollerBottomPadding);
}

TEST_F(ChatCellsTest, ALayoutWithoutSnappingMeasuresEveryEntryAndKeepsThePosition) {
  // A restored transcript whose heights are stale (another font, another language): thirty entries of 999,
  // most of them far out of view.
  chat_->Initialize();
  for (int i = 0; i < 30; ++i) {
    // Every third entry has three lines, so correct heights must differ, and a layout that gave
    // all entries one height would fail below.
    Add(Spoken(kFirst + 10 * i, NodeType::NormalDialog, 1, 0, 0), i % 3 == 0 ? "one;two;three" : "one line");
    vask::data::SavedChatData entry(kFirst + 10 * i, false);
    entry.height = 999.0f;
    chat_->AddSaveChatDataList(entry);
  }
  list_->ReloadData(0.0f);
  list_->SetScrollPosition(400.0f);
  // Confirms that the last entry, out of view, still has its stale height, so the checks after the
  // layout prove that the layout itself replaced it.
  ASSERT_FLOAT_EQ(chat_->SaveChatDataList().back().height, 999.0f);
  chat_->ResizeScrollRect(false);
  for (const auto& entry : chat_->SaveChatDataList()) {
    EXPECT_GT(entry.height, 60.0f) << entry.id;
    EXPECT_LT(entry.height, 999.0f) << entry.id;
  }
  EXPECT_GT(chat_->SaveChatDataList()[0].height, chat_->SaveChatDataList()[1].height);
  // All the entries shrank, those above the view included, yet the scroll position stays at the
  // same number instead of following the new heights.
  EXPECT_FLOAT_EQ(list_->ScrollPosition(), 400.0f);
}

TEST_F(ChatCellsTest, AnAnimationCellPlaysTheClipOfItsRowOnceItIsLoaded) {
  Add(Spoken(kFirst, NodeType::Animation, 0, 0, 0), "anim_tape_reel");
  engine::GameObject* object = prefabs_->GetChatCellView(chat_, 1, 0)->Instantiate(root_);
  auto* cell = object->GetComponent<cells::AnimationCell>();
  ASSERT_NE(cell, nullptr);
  float height = -1;
  cell->SetData(0, height);
  // Without a row (id 0) nothing is asked for.
  cell->PlayAnimation("");
  Frames(5);
  EXPECT_FALSE(cell->animator->IsPlaying());

  cell->SetData(kFirst, height);
  cell->PlayAnimation("");
  // Stops as soon as the clip plays. The limit of 100 rounds turns a clip that does not load into
  // a failed check instead of an endless loop.
  for (int i = 0; i < 100 && !cell->animator->IsPlaying(); ++i) {
    engine::Resources::WaitForWorker();
    Frames(1);
  }
  ASSERT_TRUE(cell->animator->IsPlaying());
  ASSERT_NE(cell->animator->CurrentClip(), nullptr);
  EXPECT_NE(cell->animator->CurrentClip()->name.find("anim_tape_reel"), std::string::npos);
}

TEST(PrefabManagerTest, TemplatesAreKeptUnderTheirRootNamesAndBadFilesAreLoggedAndLeftOut) {
  engine::SceneTestScope scene;
  const std::filesystem::path root = std::filesystem::path(TL_BUILD_DIR) / "test-tmp" / "prefabs";
  std::filesystem::remove_all(root);
  const std::filesystem::path folder = root / "Prefabs" / "ChatCellPrefabs";
  std::filesystem::create_directories(folder);
  const auto write = [&](const char* file, const char* text) {
    FILE* f = std::fopen((folder / file).string().c_str(), "wb");
    std::fputs(text, f);
    std::fclose(f);
  };
  write("a.json", R"({"name": "ChatCell_Blank", "components": [{"type": "ChatCellView"}]})");
  write("b.json", R"({"name": "ChatCell_Space", "components": [{"type": "SpaceCell"}]})");
  write("broken.json", R"({"name": )");
  write("nameless.json", R"({"components": []})");
  // Repeats the name of b.json. The message expected below names twin.json as the repeat, so
  // b.json has to be taken before it.
  write("twin.json", R"({"name": "ChatCell_Space"})");
  write("notes.txt", "not a template");
  engine::Resources::SetRoot(root.string());

  auto* prefabs = engine::GameObject::Create("Prefabs")->AddComponent<PrefabManager>();
  engine::LogCapture log;
  prefabs->Load();
  EXPECT_EQ(prefabs->m_ChatCellViewDic.size(), 2u);
  EXPECT_TRUE(log.Contains("Prefabs/ChatCellPrefabs/nameless.json has no root object name"));
  EXPECT_TRUE(log.Contains("Prefabs/ChatCellPrefabs/twin.json repeats the template name ChatCell_Space"));
  EXPECT_TRUE(log.Contains("broken.json"));
  // Value + position names the template; values outside the enumeration or not loaded give none.
  EXPECT_NE(prefabs->GetChatCellView(nullptr, 33, 0), nullptr);
  EXPECT_NE(prefabs->GetChatCellView(nullptr, 0, 0), nullptr);
  // 16 + 1 = 17 is a valid value whose template was not written, which gives the log line below;
  // 33 + 1 = 34 lies past the last value, 33.
  EXPECT_EQ(prefabs->GetChatCellView(nullptr, 16, 1), nullptr);
  EXPECT_EQ(prefabs->GetChatCellView(nullptr, 33, 1), nullptr);
  EXPECT_TRUE(log.Contains("the chat-cell template ChatCell_NormalDialog_Left is not loaded"));
  std::filesystem::remove_all(root);
  // The resource root still points into the folder just removed, and later tests must not inherit
  // it.
  engine::Resources::ResetForTests();
}

TEST_F(ChatCellsTest, ABubbleShowsTheStatItsRowInsertsAndCanKeepSpacesFromBreaking) {
  DataManager::SetCharacterStat(0, 7);
  DataManager::SetCharacterStat(3, 40);
  struct Case {
    const char* what;
    const char* value1;  // of an Insert in slot 1; null for no Insert
    const char* shown;
    bool logged;
  };
  // The stat of the character named by the Insert replaces {0}. "x" cannot be read as a number, so
  // it is logged and the stat of character 0 is shown; with no Insert the same stat appears,
  // without a message.
  const Case cases[] = {
      {"character 3", "3", "trust: 40", false},
      {"a value that is no number", "x", "trust: 7", true},
      {"no Insert", nullptr, "trust: 7", false},
  };
  engine::GameObject* object = prefabs_->GetChatCellView(chat_, 16, 1)->Instantiate(list_->Owner());
  auto* cell = object->GetComponent<cells::NormalDialogCell>();
  ASSERT_NE(cell, nullptr);
  int id = kFirst;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChatData row = Spoken(id, NodeType::NormalDialog, 1, 0, 0);
    if (c.value1) chat_test::SetSlot(row, 1, Command::Insert, Parameter::Character, c.value1);
    Add(row, "trust: {0}");
    engine::LogCapture log;
    float height = 0;
    cell->SetData(id, height);
    EXPECT_EQ(cell->text->GetText(), c.shown);
    EXPECT_EQ(log.Contains(engine::Format("CheckCondition vlaue wrong!!!/ID:{0}", id)), c.logged);
    id += 10;
  }
  // With m_nbsp every space is a no-break space, so lines break only at the box edge.
  Add(Spoken(id, NodeType::NormalDialog, 1, 0, 0), "a b c");
  cell->m_nbsp = true;
  float height = 0;
  cell->SetData(id, height);
  EXPECT_EQ(cell->text->GetText(), "a\u00A0b\u00A0c");
}

TEST_F(ChatCellsTest, TheShortBalancePopupHoldsTheRepliesUntilOneOfItsButtonsFreesThem) {
  vask::ui::RegisterShellComponents();
  engine::GameObject* popups = engine::GameObject::Create("PopUpRoot");
  popups->SetTag("PopUpRoot");
  // The popup needs this host in the scene. The earlier test with a short balance sets up none,
  // and there the replies unlock on their own; here they wait for the popup.
  auto* utility = popups->AddComponent<vask::UIExtension::PopupMessageUtility>();
  AddSetting(1, "TICKET_COST_PREMIUM", 3);
  AddSetting(2, "USER_TICKET_DEFAULT_AMOUNT", 2);
  CoreSystem::Setting::Instance().Init();
  ChatData choice = Spoken(60000100, NodeType::Select, 0, 0, 0);
  choice.value1 = "3,3";
  choice.nextIndices = {60000110, 0, 60000120};
  Add(choice, "one/two");
  Start(60000100);
  Step(1.0);
  auto* cell = CellAt<cells::SelectCell>(0);
  ASSERT_NE(cell, nullptr);

  cell->OnClick(0);
  vask::UIExtension::PopupMessage* popup = utility->CurrentPopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->buttons.size(), 2u);
  // While the popup is up the replies stay locked; its second button frees them and closes it.
  EXPECT_FALSE(cell->buttons[0]->Interactable());
  EXPECT_FALSE(cell->buttons[1]->Interactable());
  popup->buttons[1]->OnProcessOnClick();
  Frames(1);
  EXPECT_TRUE(cell->buttons[0]->Interactable());
  EXPECT_TRUE(cell->buttons[1]->Interactable());
  // Closing the popup neither picks the reply nor charges for it.
  EXPECT_EQ(DataManager::Id(), 60000100);
  EXPECT_EQ(DataManager::GetTicketAmount(), 2);
}
