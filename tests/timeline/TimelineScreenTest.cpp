// The chapter timeline on the real game screen: locked and open panels, route buttons, the connectors, the
// checkpoint list, the route title panel, the back key, and the restart from a checkpoint with its save.
#include <gtest/gtest.h>

#include <vector>

#include "collections/CollectionsFixture.h"
#include "config/ShownTexts.h"
#include "data/rows/Checkpoint.h"
#include "data/rows/Language.h"
#include "engine/base/Log.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/SaveKeys.h"
#include "timeline/CheckpointRestart.h"
#include "timeline/TimeLineChapterItem.h"
#include "timeline/TimeLineRouteInfoUI.h"
#include "timeline/TimeLineRouteItem.h"
#include "timeline/TimeLineRoutePopUI.h"
#include "timeline/TimelineHost.h"
#include "timeline/TimelineUIComponent2.h"
#include "timeline/CheckpointCell.h"
#include "timeline/HistoryCell.h"
#include "timeline/TimelineData.h"
#include "text/FontManager.h"
#include "text/StringTable.h"
#include "timeline/StoryGraphScreen.h"
#include "timeline/graph/Node.h"
#include "timeline/graph/TimelineUIComponent3.h"
#include "timeline/graph/TimelineView.h"

namespace timeline_test {
namespace {

using collections_test::AddPicture;
using shell_test::AddText;
using vask::ui::TabUIType;
using vask::ui::TimeLineChapterItem;
using vask::util::DataManager;
namespace keys = vask::util::SaveKeys;

// Records what the timeline asks of the game around it.
class RecordingHost : public vask::ui::TimelineHost {
 public:
  vask::ui::GameUIComponent* game = nullptr;
  std::vector<std::string> calls;
  bool Interactable() const override { return game->interactable; }
  void SetInteractable(bool on) override {
    game->interactable = on;
    calls.push_back(on ? "interactable" : "busy");
  }
  void SetAutoSaveEnabled(bool on) override { calls.push_back(on ? "autosave on" : "autosave off"); }
  void StopChatRoutines() override { calls.push_back("stop chat"); }
  // Records the request without carrying it out, so no chapter really restarts here; the id in the
  // entry shows which chat row was asked for.
  void ResetChatDataPoc(int id) override { calls.push_back("restart " + std::to_string(id)); }
  vask::ui::TimeLineRoutePopUI* RoutePopUI() const override { return game->timeLineRoutePopUI; }
  vask::ui::TimeLineRouteInfoUI* RouteInfoUI() const override { return game->timeLineRouteInfoUI; }
};

// Derives the other ids from the chapter number: chapter 2 gets title text 6002 and picture 302,
// which SetUp registers as tl_ch2. The title text is added here too, so a header can be compared
// with "Chapter 2".
void AddTimeline(int num, int chapter, int type) {
  ::Timeline row;
  row.num = num;
  row.chapter = chapter;
  row.titleID = 6000 + chapter;
  row.imageID = 300 + chapter;
  row.type = type;
  Table::Timeline().Add(std::move(row));
  AddText(6000 + chapter, "Chapter " + std::to_string(chapter));
}

void AddRoute(int num, int chapter, int imageID) {
  ::Route row;
  row.num = num;
  row.chapter = chapter;
  row.imageID = imageID;
  row.titleID = num;
  Table::Route().Add(std::move(row));
  AddText(num, "Route " + std::to_string(num));
}

::Checkpoint MakeCheckpoint(int num, int route, int resetID) {
  ::Checkpoint c;
  // Fills the row and registers its title text, which shares the row's number. Adding the row to
  // the table is left to the caller, who may set stats, events or disables first.
  c.num = num;
  c.routeID = route;
  c.resetID = resetID;
  c.titleID = num;
  AddText(num, "Checkpoint " + std::to_string(num));
  return c;
}

// Fixture that enters the real game screen with five chapters, four routes and three characters,
// and puts a recording host between the timeline and that screen. Unlocks belong before the tab is
// opened, since panels read them when shown.
class TimelineTest : public collections_test::CollectionsTest {
 protected:
  // The tables are filled before EnterGame, and the host goes in last because it needs the screen
  // that call returns. CheckpointRestart keeps its running state outside the fixture, so it is
  // reset on both sides; a restart left unfinished would make the next Run refuse.
  void SetUp() override {
    CollectionsTest::SetUp();
    vask::ui::CheckpointRestart::ResetForTests();
    for (int k = 1; k <= 6; ++k) AddPicture(300 + k, "Timeline/tl_ch" + std::to_string(k));
    AddPicture(307, "Timeline/tl_route_lit");
    AddText(24, "Yes");
    AddText(25, "No");
    AddText(63, "Restart here?");
    AddText(73, "Checkpoints");
    // Row types LEFT, LEFT, RIGHT, END, LEFT.
    const int types[] = {0, 0, 1, 2, 0};
    for (int k = 0; k < 5; ++k) AddTimeline(k + 1, k + 1, types[k]);
    AddRoute(4000, 1, 301);
    AddRoute(4001, 2, 302);
    AddRoute(4002, 2, 307);
    AddRoute(4003, 3, 303);
    for (int k = 0; k < 3; ++k) {
      ::Character c;
      c.num = k;
      Table::Character().Add(std::move(c));
    }
    game_ = EnterGame();
    ASSERT_NE(game_, nullptr);
    host_.game = game_;
    vask::ui::SetTimelineHost(&host_);
  }
  void TearDown() override {
    // The timeline knows the host by address and the host is a member of this fixture, so it is
    // taken out before anything is torn down.
    vask::ui::SetTimelineHost(nullptr);
    vask::ui::CheckpointRestart::ResetForTests();
    CollectionsTest::TearDown();
  }

  TimeLineChapterItem* Panel(size_t i) const { return game_->timelineUIComponent2->m_ItemPrefabList.at(i); }
  vask::UIExtension::PopupMessage* Popup() const {
    // The popup shown now (a disposed one goes back to its pool, hidden).
    auto* u = vask::UIExtension::PopupMessageUtility::Get();
    auto* p = u ? u->CurrentPopup() : nullptr;
    return p && p->Owner()->ActiveInHierarchy() ? p : nullptr;
  }

  RecordingHost host_;
};

TEST_F(TimelineTest, NothingUnlockedShowsEveryChapterLocked) {
  OpenTab(TabUIType::Timeline);
  ASSERT_EQ(game_->timelineUIComponent2->m_ItemPrefabList.size(), 5u);
  // Route counts per chapter from SetUp: 4000 for chapter 1, 4001 and 4002 for chapter 2, 4003 for
  // chapter 3. Spare buttons are hidden, so the loop skips inactive ones and counts the rest.
  const size_t routes[] = {1, 2, 1, 0, 0};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    TimeLineChapterItem* p = Panel(i);
    EXPECT_EQ(p->m_Header_Text->GetText(), "Chapter " + std::to_string(i + 1));
    EXPECT_FALSE(p->m_ThumImg->Owner()->ActiveSelf());
    EXPECT_EQ(SpriteName(p->chapterPanelBg), "ui_ic_locked_01");
    EXPECT_FALSE(p->m_ChapterBtn->Interactable());
    size_t shown = 0;
    for (auto* b : p->m_RoutesBtns) {
      if (!b->Owner()->ActiveSelf()) continue;
      ++shown;
      EXPECT_EQ(SpriteName(b->Owner()->GetComponent<engine::Image>()), "unknown_230");
      EXPECT_FALSE(b->Interactable());
    }
    EXPECT_EQ(shown, routes[i]);
  }
}

TEST_F(TimelineTest, ConnectorsFollowTheRowTypes) {
  OpenTab(TabUIType::Timeline);
  // LEFT, LEFT, RIGHT, END, LEFT: none, same, other, other, none.
  const char* expected[] = {"none", "same", "other", "other", "none"};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // A connector depends on the row before: panel 1 (LEFT after LEFT) is "same", panel 2 (RIGHT
    // after LEFT) is "other", and panel 4, which follows END, shows none just like the first
    // panel.
    const bool same = Panel(i)->m_ConnectSameSObj->ActiveSelf(), other = Panel(i)->m_ConnectOtherSObj->ActiveSelf();
    EXPECT_EQ(std::string(same ? "same" : other ? "other" : "none"), expected[i]);
  }
  // The chain runs down the content, each panel its height plus the connector gap below the one before.
  EXPECT_FLOAT_EQ(Panel(1)->Transform().AnchoredPosition().y, Panel(0)->GetHeight());
  EXPECT_FLOAT_EQ(Panel(0)->GetHeight(), Panel(0)->Transform().Size().y + 150);
}

TEST_F(TimelineTest, OneRouteOfChapterTwoOpensItsPanelWhenTheTabIsShownAgain) {
  OpenTab(TabUIType::Timeline);
  // The route is unlocked while another tab is shown, so the panels, already filled as locked,
  // have to read the state again when the timeline returns.
  OpenTab(TabUIType::Chat);
  DataManager::SetRouteState(4001, true);
  OpenTab(TabUIType::Timeline);
  TimeLineChapterItem* p = Panel(1);
  EXPECT_TRUE(p->IsUnLock());
  EXPECT_TRUE(p->m_ThumImg->Owner()->ActiveSelf());
  EXPECT_EQ(SpriteName(p->m_ThumImg), "tl_ch2");
  EXPECT_EQ(SpriteName(p->chapterPanelBg), "ui_ti_bt_ch_00");
  EXPECT_TRUE(p->m_ChapterBtn->Interactable());
  EXPECT_EQ(SpriteName(p->m_RoutesBtns[0]->Owner()->GetComponent<engine::Image>()), "tl_ch2");
  EXPECT_TRUE(p->m_RoutesBtns[0]->Interactable());
  EXPECT_EQ(SpriteName(p->m_RoutesBtns[1]->Owner()->GetComponent<engine::Image>()), "unknown_230");
  EXPECT_FALSE(p->m_RoutesBtns[1]->Interactable());
  EXPECT_FALSE(Panel(0)->IsUnLock());

  // An unlocked route shows its title panel, sliding in from beyond the right edge.
  p->OnRouteBtnClick(1);  // locked: nothing
  EXPECT_FALSE(game_->timeLineRouteInfoUI->IsOpen());
  // The argument is the button's position in the panel, not a route number: 0 is route 4001. A
  // direct call goes past the button's Interactable flag, so the locked case above shows that the
  // handler checks the lock itself.
  p->OnRouteBtnClick(0);
  ASSERT_TRUE(game_->timeLineRouteInfoUI->IsOpen());
  EXPECT_EQ(game_->timeLineRouteInfoUI->m_text->GetText(), "Route 4001");
  auto& t = game_->timeLineRouteInfoUI->Transform();
  EXPECT_FLOAT_EQ(t.AnchoredPosition().x, t.Size().x + 100);
  Step(0.6);
  EXPECT_FLOAT_EQ(t.AnchoredPosition().x, 0);
}

TEST_F(TimelineTest, MoreRoutesThanButtonsShowsNone) {
  for (int k = 0; k < 3; ++k) AddRoute(4100 + k, 3, 303);  // chapter 3 now has four routes
  // The capture starts before the tab opens, because the excess is logged while the panels are
  // filled. With four routes against a limit of three, the panel hides its buttons altogether
  // instead of showing the first three.
  engine::LogCapture log;
  OpenTab(TabUIType::Timeline);
  for (auto* b : Panel(2)->m_RoutesBtns) EXPECT_FALSE(b->Owner()->ActiveSelf());
  EXPECT_TRUE(log.Contains("Route data수가 3 보다 큽니다."));
}

TEST_F(TimelineTest, ClosedChapterSaysLockAndOpenOneListsItsCheckpoints) {
  Table::Checkpoint().Add(MakeCheckpoint(7001, 4000, 10000100));
  Table::Checkpoint().Add(MakeCheckpoint(7002, 4001, 20000100));
  Table::Checkpoint().Add(MakeCheckpoint(7003, 4002, 20000300));
  DataManager::SetRouteState(4001, true);
  ::Language lockedText;
  lockedText.num = vask::global::TextId(vask::global::Shown::ChapterLocked);
  lockedText.kor = "아직 열리지 않은 챕터입니다.";
  lockedText.eng = "This chapter is still locked.";
  Table::Language().Add(std::move(lockedText));
  OpenTab(TabUIType::Timeline);
  Panel(0)->OnChapterBtnClick();
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Popup()->mainText->GetText(), Manager::StringTable().Lang(vask::global::TextId(vask::global::Shown::ChapterLocked)).content);
  EXPECT_FALSE(Popup()->mainText->GetText().empty());
  Popup()->buttons[0]->OnProcessOnClick();
  EXPECT_EQ(Popup(), nullptr);

  Panel(1)->OnChapterBtnClick();
  auto* list = game_->timeLineRoutePopUI;
  ASSERT_TRUE(list->IsOpen());
  EXPECT_EQ(list->m_Title_txt->GetText(), "Checkpoints");
  // Three checkpoints exist, but 7001 belongs to route 4000 in chapter 1, so chapter 2 lists two.
  // Route 4001 is unlocked and shows the title of 7002; route 4002 is locked and hides that of
  // 7003.
  ASSERT_EQ(list->m_routePrefabList.size(), 2u);
  vask::ui::TimeLineRouteItem* open = list->m_routePrefabList[0];
  vask::ui::TimeLineRouteItem* locked = list->m_routePrefabList[1];
  EXPECT_EQ(open->m_text->GetText(), "Checkpoint 7002");
  EXPECT_TRUE(open->m_btn->Interactable());
  EXPECT_EQ(locked->m_text->GetText(), "????");
  EXPECT_FALSE(locked->m_btn->Interactable());
  locked->TransitToCheckpoint();
  EXPECT_EQ(Popup(), nullptr);  // a locked entry asks nothing
  // Entries run down from -40 with 10 between them.
  EXPECT_FLOAT_EQ(open->Transform().AnchoredPosition().y, 40);
  EXPECT_FLOAT_EQ(locked->Transform().AnchoredPosition().y, 40 + open->GetHeight() + 10);

  // Back key: the route title panel first, then the list, then the game screen's own handling.
  Panel(1)->OnRouteBtnClick(0);
  Step(0.6);
  ASSERT_TRUE(game_->timeLineRouteInfoUI->IsOpen());
  // One press takes away one layer, and the step after it lets the closing movement finish before
  // the next press. Closing the list also empties it, so open and locked should not be used after
  // the second press.
  game_->OnEscClick();
  Step(0.6);
  EXPECT_FALSE(game_->timeLineRouteInfoUI->IsOpen());
  EXPECT_TRUE(list->IsOpen());
  game_->OnEscClick();
  Step(0.6);
  EXPECT_FALSE(list->IsOpen());
  EXPECT_TRUE(list->m_routePrefabList.empty());
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Timeline);
  game_->OnEscClick();
  Step(0.6);
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
}

// Ends every entry with "; ", the last included, so expected strings close with it too. Comparing
// the joined text checks the calls' order, number and content at once.
std::string Texts(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += s + "; ";
  return out;
}

TEST_F(TimelineTest, RestartAppliesTheCheckpointInOneSaveAndRotatesTheBackupsOnce) {
  ::Checkpoint c = MakeCheckpoint(7002, 4001, 20000100);
  // Character 2 gets 40 and then 99; the other pairs are 0/0, so character 0 ends at 0.
  c.char1 = 2;
  c.stat1 = 40;
  // Pairs 1, 5 and 6 name character 2, with 40, 99 and 40. The stat is expected to end at 40, so
  // the 99 of pair 5 must not outlast pair 6.
  c.char5 = 2;
  c.stat5 = 99;
  c.char6 = 2;
  c.stat6 = 40;
  c.events = {9001, 9002};
  c.charaterDisable = {1, 2};  // 1 was never unlocked
  c.historyDisable = {5002};
  Table::Checkpoint().Add(c);
  const ::Checkpoint& row = *Table::Checkpoint().Find(7002);
  DataManager::SetRouteState(4001, true);
  DataManager::SetCharacterState(0, true);
  DataManager::SetCharacterState(2, true);
  DataManager::SetCharacterStat(0, 70);
  DataManager::SetEventContains(9005);
  DataManager::SetId(10000300);
  DataManager::SaveGameDataToAutoSavedGameData();  // the main file and one backup before the restart
  const auto& s = DataManager::SaveSettings();
  // Reads the id straight from a named file, so the checks see what was written and not what
  // DataManager holds in memory. The fallback 0 matches neither id used here.
  auto idIn = [&](const std::string& file) { return engine::SaveFile::LoadInt(keys::CHAT_ID, file, 0, s).value; };
  ASSERT_EQ(idIn("AutoSavedGameData.bak1"), 10000300);
  EXPECT_FALSE(engine::SaveFile::FileExists("AutoSavedGameData.bak2", s));

  OpenTab(TabUIType::Timeline);
  Panel(1)->OnChapterBtnClick();
  ASSERT_EQ(game_->timeLineRoutePopUI->m_routePrefabList.size(), 1u);
  engine::LogCapture log;
  game_->timeLineRoutePopUI->m_routePrefabList[0]->TransitToCheckpoint();
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Popup()->mainText->GetText(), "Restart here?");
  Popup()->buttons[0]->OnProcessOnClick();  // yes

  // These three calls happen within the click itself, before any time passes. Input is held first,
  // then the chat routines and autosave are stopped; the chapter restart is not requested until
  // the fade is over.
  EXPECT_EQ(Texts(host_.calls), "busy; stop chat; autosave off; ");
  EXPECT_EQ(DataManager::Id(), 20000100);
  EXPECT_EQ(DataManager::GetCharacterStat(2), 40);
  EXPECT_EQ(DataManager::GetCharacterStat(0), 0);
  EXPECT_TRUE(DataManager::GetCharacterLock(2));
  EXPECT_FALSE(DataManager::GetCharacterState(1));
  // Character 1 is in the disable list but was never unlocked, so it is logged and its lock flag
  // stays false. Character 2 was unlocked and does get the flag.
  EXPECT_FALSE(DataManager::GetCharacterLock(1));
  EXPECT_TRUE(log.Contains("Character:1 is Locked!!!"));
  EXPECT_TRUE(DataManager::GetEventContains(9001));
  EXPECT_TRUE(DataManager::GetEventContains(9002));
  EXPECT_FALSE(DataManager::GetEventContains(9005));
  EXPECT_TRUE(DataManager::GetHistoryDisableState(5002));
  EXPECT_TRUE(DataManager::GetRouteState(4001));  // unlocks stay

  // The file holds the new game; the backups rotated once (the old game is now the second generation).
  EXPECT_EQ(idIn("AutoSavedGameData.bytes"), 20000100);
  // The first backup mirrors the newest save, so one save moves the old one to bak2: main and bak1
  // go from 10000300 to 20000100, and bak2 receives 10000300. A second save during the restart
  // would put the new id in bak2 and push the old game to bak3, which must not exist.
  EXPECT_EQ(idIn("AutoSavedGameData.bak1"), 20000100);
  EXPECT_EQ(idIn("AutoSavedGameData.bak2"), 10000300);
  EXPECT_FALSE(engine::SaveFile::FileExists("AutoSavedGameData.bak3", s));
  auto chat = engine::SaveFile::LoadRecordList(keys::CHAT_DATA_LIST, "AutoSavedGameData.bytes", {}, s);
  EXPECT_TRUE(chat.Ok());
  EXPECT_TRUE(chat.value.empty());
  auto characters = engine::SaveFile::LoadRecordList(keys::CHARACTERS_DATA, "AutoSavedGameData.bytes", {}, s);
  ASSERT_EQ(characters.value.size(), 3u);

  // A second restart while this one runs does nothing; the chapter restart comes after the 1 s fade.
  EXPECT_FALSE(vask::ui::CheckpointRestart::Run(vask::ui::PlanOf(row)));
  // Half a second is still inside the fade, so nothing is added; the next step brings the total to
  // 1.2 s. No "interactable" entry follows, so the restart has not released the screen through the
  // host by then.
  Step(0.5);
  EXPECT_EQ(Texts(host_.calls), "busy; stop chat; autosave off; ");
  Step(0.7);
  EXPECT_EQ(Texts(host_.calls), "busy; stop chat; autosave off; restart 20000100; ");
  EXPECT_FALSE(vask::ui::CheckpointRestart::Running());
}

TEST_F(TimelineTest, LateOrBusyConfirmationsDoNothing) {
  Table::Checkpoint().Add(MakeCheckpoint(7002, 4001, 20000100));
  DataManager::SetRouteState(4001, true);
  DataManager::SetId(10000300);
  OpenTab(TabUIType::Timeline);
  Panel(1)->OnChapterBtnClick();
  vask::ui::TimeLineRouteItem* entry = game_->timeLineRoutePopUI->m_routePrefabList.at(0);

  entry->TransitToCheckpoint();
  vask::UIExtension::PopupMessage* popup = Popup();
  ASSERT_NE(popup, nullptr);
  // The button is fetched before the popup closes so that it can be pressed afterwards. The popup
  // goes back to its pool rather than being destroyed, which keeps the pointer usable, and the
  // late press must not apply the checkpoint.
  vask::UIExtension::Button* yes = popup->buttons[0];
  popup->buttons[1]->OnProcessOnClick();  // no
  EXPECT_EQ(Popup(), nullptr);
  yes->OnProcessOnClick();  // the yes of a popup already gone
  EXPECT_EQ(DataManager::Id(), 10000300);
  EXPECT_TRUE(host_.calls.empty());

  // Set on the game screen directly, not through the host, so no "busy" entry is recorded. The
  // entry is unlocked, which leaves the held screen as the reason for the missing popup.
  game_->interactable = false;  // an outcome screen or a fade holds the game screen
  entry->TransitToCheckpoint();
  EXPECT_EQ(Popup(), nullptr);
}


TEST_F(TimelineTest, DeveloperGraphScreenFollowsTheCurrentRow) {
  for (int id : {10000100, 10000110, 10000120}) {
    ChatData row;
    row.num = id;
    row.type = 1;
    // Chains the rows 10000100 to 10000110 to 10000120; the last one gets no successor, so the
    // graph has three nodes and no exit.
    if (id != 10000120) row.nextIndices.push_back(static_cast<uint32_t>(id + 10));
    Table::ChatData().Add(std::move(row));
    ::ChatLanguage text;
    text.num = id;
    text.eng = "Line " + std::to_string(id);
    Table::ChatLanguage().Add(std::move(text));
  }
  DataManager::SetId(10000110);
  auto* screen = engine::GameObject::Create("Developer")->AddComponent<vask::ui::StoryGraphScreen>();
  Frames(2);
  ASSERT_TRUE(screen->IsOpen());
  Timeline3::TimelineView* view = screen->Graph()->m_Timelineview;
  ASSERT_EQ(view->NodeViews().size(), 3u);
  EXPECT_EQ(view->NodeView(10000110)->Label(), "> 10000110  NormalDialog\nLine 10000110");
  EXPECT_EQ(view->NodeView(10000100)->Label(), "10000100  NormalDialog\nLine 10000100");
  DataManager::SetId(10000120);
  // Nothing calls the screen after the id changes; it picks the new row up within one frame, and
  // the mark must also leave the old node.
  Frames(1);
  EXPECT_EQ(view->NodeView(10000110)->Label(), "10000110  NormalDialog\nLine 10000110");
  EXPECT_EQ(view->NodeView(10000120)->Label().rfind("> ", 0), 0u);
  screen->Close();
  Frames(2);
  EXPECT_FALSE(screen->IsOpen());
}


namespace cells = vask::UIExtension::TimelineUIComponentExtension;

TEST_F(TimelineTest, TimelineDataAndTheCellFamily) {
  std::string error;
  auto data = cells::TimelineData::Parse(
      R"({"data": [{"cellType": "EndTitle", "position": [10, 20], "chapterId": 3, "titleCode": 9100},
                   {"cellType": "Title", "chapterCode": 6002, "routeId": [4001]},
                   {"cellType": 1, "chapterId": 20000100, "routeId": [4001], "sprite": "tl_ch2"}]})",
      error);
  ASSERT_TRUE(data.has_value()) << error;
  ASSERT_EQ(data->data.size(), 3u);
  EXPECT_EQ(data->data[2].cellType, cells::CellType::Checkpoint);
  // One unknown cell type makes the whole parse return nothing, and the error names the cell by
  // its index, counted from 0.
  EXPECT_FALSE(cells::TimelineData::Parse(R"({"data": [{"cellType": "Chapter"}]})", error).has_value());
  EXPECT_EQ(error, "cell 0: cellType \"Chapter\" is not Title, Checkpoint, History or EndTitle");
  AddText(9100, " - the end");

  auto* holder = engine::GameObject::Create("Cells");
  auto textOn = [](engine::GameObject* o) {
    auto* t = engine::GameObject::Create("Text", o)->AddComponent<engine::Text>();
    return t;
  };
  auto* title = engine::GameObject::Create("Title", holder)->AddComponent<cells::TitleCell>();
  title->text = textOn(title->Owner());
  // Initialize hands over the cell's record and SetData turns it into what is shown, so the order
  // matters. The text is the chapter id followed by text 9100, "3" + " - the end", and y is
  // negated: 20 in the data becomes -20.
  title->Initialize(data->data[0]);
  title->SetData();
  EXPECT_EQ(title->text->GetText(), "3 - the end");
  EXPECT_EQ(title->Transform().AnchoredPosition(), (engine::Vector2{10, -20}));

  auto* chapter = engine::GameObject::Create("Chapter", holder)->AddComponent<cells::ChapterTitleCell>();
  chapter->text = textOn(chapter->Owner());
  auto* historyButton = engine::GameObject::Create("History", chapter->Owner());
  historyButton->AddComponent<engine::Image>();
  chapter->showHistoryButton = historyButton->AddComponent<vask::UIExtension::Button>();
  chapter->Initialize(data->data[1]);
  chapter->SetData();
  EXPECT_EQ(chapter->text->GetText(), "Chapter 2\n???");
  EXPECT_FALSE(historyButton->ActiveSelf());
  DataManager::SetRouteState(4001, true);
  chapter->SetData();
  EXPECT_EQ(chapter->text->GetText(), "Chapter 2");
  EXPECT_TRUE(historyButton->ActiveSelf());
  EXPECT_TRUE(chapter->showHistoryButton->Interactable());

  // A checkpoint cell restarts at its chat id with every stat at 0 and no flags.
  auto* cellObject = engine::GameObject::Create("Checkpoint", holder);
  auto* cellButton = engine::GameObject::Create("Button", cellObject);
  cellButton->AddComponent<engine::Image>();
  auto* cell = cellObject->AddComponent<cells::CheckpointCell>();
  cell->button = cellButton->AddComponent<vask::UIExtension::Button>();
  // In a checkpoint cell chapterId holds the chat row to restart at, 20000100 here, whereas the
  // title cell above uses the same field for a chapter number.
  cell->Initialize(data->data[2]);
  cell->SetData();
  EXPECT_TRUE(cell->button->Interactable());
  EXPECT_EQ(SpriteName(cellButton->GetComponent<engine::Image>()), "tl_ch2");
  DataManager::SetCharacterState(1, true);
  DataManager::SetCharacterStat(1, 30);
  DataManager::SetEventContains(9001);
  ::Language question;
  question.num = vask::global::TextId(vask::global::Shown::CheckpointQuestion);
  question.kor = "이 지점부터 다시 시작할까요?";
  question.eng = "Restart from this point?";
  Table::Language().Add(std::move(question));
  cell->TransitToCheckpoint();
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Popup()->mainText->GetText(), Manager::StringTable().Lang(vask::global::TextId(vask::global::Shown::CheckpointQuestion)).content);
  EXPECT_FALSE(Popup()->mainText->GetText().empty());
  Popup()->buttons[0]->OnProcessOnClick();
  EXPECT_EQ(DataManager::Id(), 20000100);
  EXPECT_EQ(DataManager::GetCharacterStat(1), 0);
  EXPECT_FALSE(DataManager::GetEventContains(9001));
  Step(1.2);
  EXPECT_EQ(Texts(host_.calls), "busy; stop chat; autosave off; restart 20000100; ");
}


TEST_F(TimelineTest, FontChangeReachesEveryPanel) {
  OpenTab(TabUIType::Timeline);
  // A local manager with just its current name set: the panels have to take the font from the
  // argument, not from the game's own manager. The tab is opened first so that the panels exist.
  Manager::FontManager fonts;
  fonts.currentFontName = "NotoSansSC-Medium";
  game_->timelineUIComponent2->ChangeFont(fonts);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Panel(i)->m_Header_Text->FontName(), "NotoSansSC-Medium");
}

}  // namespace
}  // namespace timeline_test
