// The ending, dream, death and interlude cards, the ending credits and the credits panel, on a stepped
// clock with the real screen fade.
#include <SDL.h>

#include "../chat/ChatFixture.h"
#include "chat/outcome/CreditUIComponent.h"
#include "chat/outcome/DeathUIComponent.h"
#include "chat/outcome/Dream2UIComponent.h"
#include "chat/outcome/EndUIComponent.h"
#include "chat/outcome/EndingCreditUIComponent.h"
#include "config/Define.h"
#include "data/DataBaseManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Time.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/ScreenFade.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "platform/RequestReviewManager.h"
#include "shell/GameUIComponent.h"
#include "shell/kit/InterfaceLabel.h"
#include "shell/kit/TransitionComponent.h"

namespace chat_test {
namespace {

using vask::ui::EndUIComponent;
using vask::ui::OutcomeCardUIComponent;

// Makes a blank sprite of the given size. Each call returns a new object, so the tests can tell an
// ending's own picture from the locked one by comparing pointers, though both are blank and
// equally large.
std::shared_ptr<engine::Sprite> MakeSprite(const char* name, int w, int h) {
  return std::make_shared<engine::Sprite>(name, SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

// The text of an outcome card that shows its End row's subtitle, named as the cards' templates name it.
engine::Text* SubtitleText(const char* name, engine::GameObject* card) {
  engine::GameObject* object = engine::GameObject::Create(name, card);
  object->AddComponent<vask::ui::InterfaceLabel>()->column = "End.subtitleCode";
  return object->AddComponent<engine::Text>();
}

// Adds the screen fade, the tables and a counter of chapter starts to the chat fixture. The cards
// are built by hand here instead of from templates, so the tests control their delays, texts and
// pictures.
class OutcomeTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    // Moves the fade on in each frame. Without this hook its progress would stand still and a card
    // that waits for the fade would not appear. Unscaled time keeps it independent of the game's
    // time scale.
    engine::Runtime::AddHook(engine::FramePhase::Animate,
                             [] { engine::ScreenFade::Get().Update(engine::Time::UnscaledDeltaTime()); });
    engine::GameObject::Create("Transition")->AddComponent<vask::util::TransitionComponent>();
    engine::GameObject::Create("Database")->AddComponent<DataBaseManager>();
    // Counts chapter starts instead of loading a chapter. The handler is static and holds this
    // fixture, which is why TearDown takes it out again.
    OutcomeCardUIComponent::SetNextChapterStart([this] { ++chapterStarts_; });
    ::End end;
    // The End row that most tests show: subtitle 500 is the text added below, and picture 61 is
    // left without a SourceList row.
    end.num = 3;
    end.subtitleCode = 500;
    end.imageCode = 61;
    end.resetID = 20000100;
    Table::End().Add(std::move(end));
    AddText(0, "Tap to continue");
    AddText(500, "The lights went out.");
  }
  // These handlers are static and hold references to the fixture or to a test's local variables.
  // They are emptied before the chat fixture goes, so that none can be called after what it refers
  // to is gone.
  void TearDown() override {
    OutcomeCardUIComponent::SetNextChapterStart({});
    OutcomeCardUIComponent::SetMoveDeathToGameScene({});
    vask::util::RequestReviewManager::SetHandler({});
    ChatTest::TearDown();
  }

  static void AddText(int id, std::string text) {
    ::Language row;
    row.num = id;
    row.eng = std::move(text);
    Table::Language().Add(std::move(row));
  }

  // Builds the parts that the cards share. The continue label and the delay are set before
  // Initialize; pictures and texts that belong to one kind of card are added by the caller
  // afterwards.
  template <class Card>
  Card* MakeCard(const char* name) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->Transform().SetSizeDelta({1080, 1920});
    auto* card = object->AddComponent<Card>();
    engine::GameObject* label = engine::GameObject::Create("Continue", object);
    card->continueText = label->AddComponent<engine::Text>();
    // As the cards' templates name it.
    label->AddComponent<vask::ui::InterfaceLabel>()->textId = vask::global::Define::TAP_TO_CONTINUE;
    // The tests count on these 2 s: a tap is ignored until they have passed since the fade-in.
    card->delayToEnableInteraction = 2.0f;
    card->Initialize();
    return card;
  }

  EndUIComponent* MakeEndCard() {
    auto* card = MakeCard<EndUIComponent>("End");
    card->endImage = engine::GameObject::Create("Picture", card->Owner())->AddComponent<engine::Image>();
    card->contentText = SubtitleText("Text", card->Owner());
    return card;
  }

  // Builds the credits with a roll as high as the screen and a list of two endings, routes 9001
  // and 9002. Tests mark a route as reached in the history to see its picture in place of the
  // locked one.
  vask::ui::EndingCreditUIComponent* MakeCredits() {
    engine::GameObject* object = engine::GameObject::Create("EndingCredit");
    object->Transform().SetSizeDelta({1080, 1920});
    auto* credits = object->AddComponent<vask::ui::EndingCreditUIComponent>();
    engine::GameObject* area = engine::GameObject::Create("Roll", object);
    area->Transform().SetSizeDelta({1080, 1920});
    credits->scrollRect = area->AddComponent<engine::ScrollRect>();
    engine::GameObject* content = engine::GameObject::Create("Content", area);
    credits->scrollRect->SetContent(content);
    credits->developerListText = content->AddComponent<engine::Text>();
    credits->endListRectTransform = engine::GameObject::Create("Endings", object);
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* item = engine::GameObject::Create("Ending", credits->endListRectTransform);
      auto* info = item->AddComponent<vask::ui::EndInfo>();
      info->target = item->AddComponent<engine::Image>();
      info->routeId = 9001 + i;
      info->sprite = MakeSprite("end", 8, 8);
      info->lock_target = engine::GameObject::Create("Lock", item);
      credits->info.push_back(info);
    }
    credits->Initialize();
    // Set after Initialize, so whatever that leaves in the field, the tests compare with this
    // sprite.
    credits->defaultContentSprite = MakeSprite("locked", 8, 8);
    return credits;
  }

  // 1 is a fully covered screen and 0 a clear one.
  static float Fade() { return engine::ScreenFade::Get().Progress(); }

  int chapterStarts_ = 0;
};

// Walks the whole ending on one clock: the card appears at 3 s, is clear at 4 s and takes taps
// from 6 s. The accepted tap then starts the credits, which end in the list.
TEST_F(OutcomeTest, AnEndingFadesShowsTheCardWaitsForTapsThenRollsTheCreditsAndListsTheEndings) {
  EndUIComponent* card = MakeEndCard();
  vask::ui::EndingCreditUIComponent* credits = MakeCredits();
  DataManager::SetHistoryState(9001, true);
  std::vector<Parameter> completed;
  engine::LogCapture log;
  // Show starts the fade and returns. The card's object is still inactive 2.9 s later and becomes
  // active once the screen is covered at 3 s.
  card->Show(3, Parameter::End, [&](Parameter kind) { completed.push_back(kind); });
  EXPECT_TRUE(log.Contains("EndUIComponent.Show, End:ID:3, Type:"));
  Step(2.9);
  EXPECT_FALSE(card->Owner()->ActiveSelf());
  EXPECT_LT(Fade(), 1.0f);
  Step(0.2);
  ASSERT_TRUE(card->Owner()->ActiveSelf());
  EXPECT_EQ(card->contentText->GetText(), "The lights went out.");
  EXPECT_EQ(card->continueText->GetText(), "Tap to continue");
  // The picture id has no sprite in this fixture.
  EXPECT_TRUE(log.Contains("SourceList: 61 is null!!"));
  // The fade-in of 1 s began as the card was built, at 3 s.
  Step(0.5);
  // The clock is at 3.6 s, so 0.6 s of the 1 s fade-in has passed and about 0.4 is left. The wide
  // bounds allow for the length of a frame.
  EXPECT_GT(Fade(), 0.2f);
  EXPECT_LT(Fade(), 0.8f);
  Step(0.6);
  EXPECT_FLOAT_EQ(Fade(), 0.0f);
  // Taps are ignored for the card's delay of 2 s after the fade-in.
  engine::PointerEventData tap;
  // This tap comes at 4.2 s and the next at 5.7 s, both before the card is ready at 6 s. Neither
  // may be remembered and acted on later.
  card->OnPointerClick(tap);
  Step(1.5);
  card->OnPointerClick(tap);
  EXPECT_FALSE(credits->Owner()->ActiveSelf());
  EXPECT_FALSE(card->continueText->Owner()->ActiveSelf());
  EXPECT_FALSE(card->interactable);
  Step(0.4);
  EXPECT_TRUE(card->continueText->Owner()->ActiveSelf());
  card->OnPointerClick(tap);
  // One report for three taps shows that the early ones were dropped. The card stops taking taps
  // at once, so another tap cannot lead on a second time.
  EXPECT_EQ(completed, (std::vector<Parameter>{Parameter::End}));
  EXPECT_FALSE(card->interactable);
  // Credits: 1 s out, 1 s in, 30 s of roll.
  Step(1.05);
  ASSERT_TRUE(credits->Owner()->ActiveSelf());
  EXPECT_FALSE(credits->ListShown());
  Step(1.0);
  Step(15.0);
  // About 15 of the 30 s have passed, which puts the position in the middle.
  EXPECT_NEAR(credits->scrollRect->VerticalNormalizedPosition(), 0.5f, 0.02f);
  EXPECT_FALSE(DataManager::DidEndCreditDisplayed());
  Step(15.05);
  // The credits count as seen when the roll ends, before the list has come up, so leaving during
  // that last fade does not lose it.
  EXPECT_TRUE(DataManager::DidEndCreditDisplayed());
  EXPECT_FALSE(credits->ListShown());
  Step(1.05);
  ASSERT_TRUE(credits->ListShown());
  EXPECT_FALSE(credits->scrollRect->Owner()->ActiveSelf());
  // Route 9001 is in the history, so the first ending shows its own picture without a lock; 9002
  // is not and stays locked.
  EXPECT_EQ(credits->info[0]->target->Sprite(), credits->info[0]->sprite);
  EXPECT_FALSE(credits->info[0]->lock_target->ActiveSelf());
  EXPECT_EQ(credits->info[1]->target->Sprite(), credits->defaultContentSprite);
  EXPECT_TRUE(credits->info[1]->lock_target->ActiveSelf());
}

TEST_F(OutcomeTest, AnEndIdTheTableLacksShowsAnEmptyCardThatStillLeadsOn) {
  EndUIComponent* card = MakeEndCard();
  vask::ui::EndingCreditUIComponent* credits = MakeCredits();
  engine::LogCapture log;
  // There is no row 999, and no callback either; the tap must still lead to the credits.
  card->Show(999, Parameter::End, nullptr);
  // The sum of 3 s until the card, 1 s of fade-in and 2 s of delay, so the tap below comes as soon
  // as the card takes one.
  Step(6.0);
  EXPECT_TRUE(log.Contains("id:999 / Table.End is none !!"));
  ASSERT_TRUE(card->Owner()->ActiveSelf());
  EXPECT_EQ(card->endImage->Sprite(), nullptr);
  EXPECT_EQ(card->contentText->GetText(), "");
  engine::PointerEventData tap;
  card->OnPointerClick(tap);
  Step(1.1);
  EXPECT_TRUE(credits->Owner()->ActiveSelf());
}

// The review is asked for once per dream, and the next chapter waits for its answer however long
// that takes.
TEST_F(OutcomeTest, ADreamTapWaitsForTheReviewBeforeTheChapterStarts) {
  EndUIComponent* card = MakeEndCard();
  std::vector<int> asked;
  std::function<void()> pending;
  // Keeps the answer instead of calling it, so that the test decides when the review is over.
  vask::util::RequestReviewManager::SetHandler([&](int value, std::function<void()> done) {
    asked.push_back(value);
    pending = std::move(done);
  });
  // Both this position and the reset id of End row 3 are 20000100, the value the review is asked
  // with.
  DataManager::SetId(20000100);
  std::vector<Parameter> completed;
  card->Show(3, Parameter::Dream, [&](Parameter kind) { completed.push_back(kind); });
  Step(3.1 + 1.0 + 2.1);
  engine::PointerEventData tap;
  card->OnPointerClick(tap);
  // The second tap must not ask again, so the list below holds a single value.
  card->OnPointerClick(tap);
  EXPECT_EQ(asked, (std::vector<int>{20000100}));
  // With no answer the card stays up and no chapter starts, even after 5 s.
  Step(5.0);
  EXPECT_EQ(chapterStarts_, 0);
  EXPECT_TRUE(card->Owner()->ActiveSelf());
  pending();
  // An answer given twice counts once: the chapter starts a single time and one completion is
  // reported.
  pending();
  // The start follows the answer by 2 s: not yet after 1.9 s, done after 2.1 s.
  Step(1.9);
  EXPECT_EQ(chapterStarts_, 0);
  Step(0.2);
  EXPECT_EQ(chapterStarts_, 1);
  EXPECT_FALSE(card->Owner()->ActiveSelf());
  EXPECT_EQ(completed, (std::vector<Parameter>{Parameter::Dream}));
}

// No handler is set here, so the 2 s before the chapter start run from the tap itself.
TEST_F(OutcomeTest, WithoutAReviewFlowTheDreamGoesOnAtOnce) {
  EndUIComponent* card = MakeEndCard();
  card->Show(3, Parameter::Dream, nullptr);
  Step(3.1 + 1.0 + 2.1);
  engine::PointerEventData tap;
  card->OnPointerClick(tap);
  Step(1.9);
  EXPECT_EQ(chapterStarts_, 0);
  Step(0.2);
  EXPECT_EQ(chapterStarts_, 1);
}

// Plays a chat row that leads to a death and follows it through the card and back into the chat.
TEST_F(OutcomeTest, ADeathInChapterSixRestartsTheChatEmptyAtItsResetIdWithFlagsAndStatsKept) {
  auto* death = MakeCard<vask::ui::DeathUIComponent>("Death");
  death->titleText = engine::GameObject::Create("Title", death->Owner())->AddComponent<engine::Text>();
  death->subtitleText = SubtitleText("Subtitle", death->Owner());
  ::End end;
  // The title is the text with the row's own number, 8, and the subtitle is found through the
  // subtitle code, 500.
  end.num = 8;
  end.subtitleCode = 500;
  end.resetID = 60000300;
  Table::End().Add(std::move(end));
  AddText(8, "The stairwell");
  // The scene manager's steps, without its fades.
  ChatUIComponent::SetMoveToDeathScene([&](int id) {
    death->InitUI(id);
    death->LazyInitUI();
  });
  // The chat begins again from the stored position, which the death has already moved to its reset
  // id.
  OutcomeCardUIComponent::SetMoveDeathToGameScene([&] {
    death->Close();
    chat_->BeginPlay();
  });
  // The row after the fatal one is also the reset row. A chat that merely played on would still
  // list the rows before it, so a transcript of 60000300 alone shows that it started empty.
  Add(Row(60000100, NodeType::SystemMessage, {60000200}, 0.0f), "before");
  ChatData fatal = Row(60000200, NodeType::SystemMessage, {60000300}, 0.0f);
  SetSlot(fatal, 1, Command::Show, Parameter::Death, "8");
  Add(fatal, "the fall");
  Add(Row(60000300, NodeType::SystemMessage, {}, 0.0f), "again");
  DataManager::SetCharacterStat(2, 45);
  DataManager::SetEventContains(7);
  Start(60000100);
  Step(0.5);
  ASSERT_TRUE(death->Owner()->ActiveSelf());
  EXPECT_EQ(death->titleText->GetText(), "The stairwell");
  EXPECT_EQ(death->subtitleText->GetText(), "The lights went out.");
  // The position moves as the card opens, before any tap, so a game left on this card continues
  // from the reset row.
  EXPECT_EQ(DataManager::Id(), 60000300);
  engine::PointerEventData tap;
  death->OnPointerClick(tap);
  // Half a second is too early for the card's 2 s delay, so this tap changes nothing.
  EXPECT_TRUE(death->Owner()->ActiveSelf());
  Step(2.1);
  death->OnPointerClick(tap);
  Step(0.5);
  EXPECT_FALSE(death->Owner()->ActiveSelf());
  EXPECT_EQ(Ids(), (std::vector<int>{60000300}));
  EXPECT_EQ(DataManager::GetCharacterStat(2), 45);
  EXPECT_TRUE(DataManager::GetEventContains(7));
}

TEST_F(OutcomeTest, RestartFromTheBeginningClearsFlagsAndStatsAndGoesToTheFirstRow) {
  vask::ui::EndingCreditUIComponent* credits = MakeCredits();
  DataManager::SetCharacterStat(1, 60);
  DataManager::SetEventContains(12);
  // The chat is handed over after a fade of 1 s, so nothing has arrived right after the call.
  credits->RestartFromBeginning();
  EXPECT_TRUE(handedOver_.empty());
  Step(1.1);
  EXPECT_EQ(handedOver_, (std::vector<int>{10000100}));
  EXPECT_EQ(DataManager::GetCharacterStat(1), 0);
  EXPECT_FALSE(DataManager::GetEventContains(12));
}

// Going to a checkpoint replaces the events and stats of the run instead of adding to them. The
// test gives the run some that the checkpoint lacks and expects those to be gone.
TEST_F(OutcomeTest, ACheckpointButtonLeavesExactlyItsEventsAndStats) {
  vask::ui::EndingCreditUIComponent* credits = MakeCredits();
  ::Checkpoint checkpoint;
  checkpoint.num = 77;
  checkpoint.resetID = 30000500;
  checkpoint.char1 = 1;
  checkpoint.stat1 = 20;
  checkpoint.char2 = 3;
  checkpoint.stat2 = 55;
  checkpoint.char3 = 1;  // a later slot for the same character wins
  checkpoint.stat3 = 25;
  // The five remaining slots name the same character, so they add one more stat, 9 for character
  // 4.
  checkpoint.char4 = checkpoint.char5 = checkpoint.char6 = checkpoint.char7 = checkpoint.char8 = 4;
  checkpoint.stat4 = checkpoint.stat5 = checkpoint.stat6 = checkpoint.stat7 = checkpoint.stat8 = 9;
  checkpoint.events = {5, 9};
  Table::Checkpoint().Add(std::move(checkpoint));
  ::SettingValue key;
  key.num = 1;
  // The keys count from 1 and the buttons from 0: button 0 reads the key ending in 1 and finds
  // checkpoint 77, button 1 reads the next and finds 78, which has no row.
  key.key = "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1";
  key.intValue = 77;
  Table::SettingValue().Add(std::move(key));
  ::SettingValue missing;
  missing.num = 2;
  missing.key = "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_2";
  missing.intValue = 78;
  Table::SettingValue().Add(std::move(missing));
  // Read after both rows are in the table, so that the two keys can be found.
  CoreSystem::Setting::Instance().Init();
  auto* game = engine::GameObject::Create("Game")->AddComponent<vask::ui::GameUIComponent>();
  game->autoSaveEnabled = true;
  // Event 5 is shared with the checkpoint and must stay, 3 and 11 must go, and 9 must be added.
  for (int event : {3, 5, 11}) DataManager::SetEventContains(event);
  DataManager::SetCharacterStat(0, 70);
  DataManager::SetCharacterStat(2, 70);

  // A checkpoint id without its row and an index past the three buttons do nothing.
  for (int index : {1, 3, -1}) {
    engine::LogCapture log;
    credits->GoToEndingRoute(index);
    EXPECT_TRUE(log.Contains("Checkpoint is null")) << index;
  }
  // Longer than the fade, so a hand-over started by one of the refused buttons would have shown by
  // now.
  Step(1.1);
  EXPECT_TRUE(handedOver_.empty());
  EXPECT_TRUE(DataManager::GetEventContains(3));

  // The ending's chapter is still on screen while the fade runs: the checkpoint's position must not land
  // beside those rows, or a crash in the fade restarts it with another chapter's transcript.
  std::vector<vask::data::SavedChatData> shown(2, vask::data::SavedChatData(0, false));
  shown[0].id = 60000100;
  shown[1].id = 60000110;
  DataManager::SetDisplayedRowsProvider([&shown] { return &shown; });
  EXPECT_TRUE(game->interactable);
  credits->GoToEndingRoute(0);
  // Input and automatic saving stop at once, not after the fade, so nothing can save over the
  // checkpoint's state while the old rows are still on screen.
  EXPECT_FALSE(game->interactable);
  EXPECT_FALSE(game->autoSaveEnabled);
  EXPECT_EQ(DataManager::Id(), 30000500);
  // The file already holds the new position together with an empty transcript, although two rows
  // are displayed. A start from this file therefore opens the checkpoint without them.
  EXPECT_EQ(engine::SaveFile::LoadInt("ChatID", DataManager::AutoSavedGameDataFilePath).value, 30000500);
  EXPECT_TRUE(engine::SaveFile::LoadRecordList("ChatDataList", DataManager::AutoSavedGameDataFilePath).value.empty());
  for (int event : {3, 5, 9, 11}) EXPECT_EQ(DataManager::GetEventContains(event), event == 5 || event == 9) << event;
  // By character: 1 gets 25 because slot 3 overrides the 20 of slot 1, 3 gets 55 and 4 gets 9.
  // Characters 0 and 2 had 70 before and fall back to 0, as no slot names them.
  const int expected[] = {0, 25, 0, 55, 9, 0};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(DataManager::GetCharacterStat(c), expected[c]) << c;
  Step(1.1);
  EXPECT_EQ(handedOver_, (std::vector<int>{30000500}));
}

// The panel rests at y = 0 and hides one panel height below it, here at -1600.
TEST_F(OutcomeTest, TheCreditsPanelSlidesInAndTheBackKeyClosesItOnce) {
  engine::GameObject* object = engine::GameObject::Create("Credit");
  object->Transform().SetSizeDelta({1080, 1600});
  auto* panel = object->AddComponent<vask::ui::CreditUIComponent>();
  panel->titleText = engine::GameObject::Create("Title", object)->AddComponent<engine::Text>();
  AddText(16, "Credits");
  object->SetActive(false);
  // A hidden panel does not take the back key, which leaves it to others.
  EXPECT_FALSE(panel->OnEscClick());
  panel->OnVisibilityChanged(true);
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_EQ(panel->titleText->GetText(), "Credits");
  EXPECT_FLOAT_EQ(object->Transform().AnchoredPosition().y, -1600);
  Step(0.32);
  EXPECT_FLOAT_EQ(object->Transform().AnchoredPosition().y, 0);
  EXPECT_TRUE(panel->OnEscClick());
  // The panel is still sliding out, but it has already been closed, so the second press is not
  // taken.
  EXPECT_FALSE(panel->OnEscClick());
  Step(0.15);
  // 0.15 s into the slide the object must still be active to be seen moving. At 0.35 s it is off
  // and back at its hidden place, ready for the next opening.
  EXPECT_TRUE(object->ActiveSelf());
  Step(0.2);
  EXPECT_FALSE(object->ActiveSelf());
  EXPECT_FLOAT_EQ(object->Transform().AnchoredPosition().y, -1600);
}

// The interlude accepts one kind, Dream2. Another kind is logged and leaves the card closed.
TEST_F(OutcomeTest, TheInterludeShowsAtOnceAndATapResumesTheChat) {
  auto* card = MakeCard<vask::ui::Dream2UIComponent>("Dream2");
  card->contentText = SubtitleText("Text", card->Owner());
  engine::LogCapture log;
  card->Show(3, Parameter::Dream, nullptr);
  EXPECT_TRUE(log.Contains("type wrong !!!"));
  EXPECT_FALSE(card->Owner()->ActiveSelf());
  std::vector<Parameter> completed;
  card->Show(3, Parameter::Dream2, [&](Parameter kind) { completed.push_back(kind); });
  EXPECT_TRUE(card->Owner()->ActiveSelf());
  // Taps are taken at once, although MakeCard set a delay of 2 s; this card does not wait for it.
  EXPECT_TRUE(card->interactable);
  EXPECT_EQ(card->contentText->GetText(), "The lights went out.");
  EXPECT_EQ(card->continueText->GetText(), "Tap to continue");
  EXPECT_TRUE(card->continueText->Owner()->ActiveSelf());
  // The chat is paused first, so that finding it running afterwards is the work of the tap.
  chat_->Play_Pause_Toggle(false);
  engine::PointerEventData tap;
  card->OnPointerClick(tap);
  EXPECT_FALSE(card->Owner()->ActiveSelf());
  EXPECT_TRUE(chat_->IsRunningOn());
  EXPECT_EQ(completed, (std::vector<Parameter>{Parameter::Dream2}));
}

// Runs the three kinds of card from chat rows that name an ending the table lacks. Each must open
// its card with empty contents, so that the story does not stop there.
TEST_F(OutcomeTest, AShowOfAnIdTheEndTableLacksStillOpensItsCard) {
  EndUIComponent* card = MakeEndCard();
  auto* death = MakeCard<vask::ui::DeathUIComponent>("Death");
  death->subtitleText = SubtitleText("Subtitle", death->Owner());
  // Text from an earlier use must be cleared when no row is found, not left standing.
  death->subtitleText->SetText("left over");
  std::vector<int> deaths;
  ChatUIComponent::SetMoveToDeathScene([&](int id) {
    deaths.push_back(id);
    death->InitUI(id);
  });
  struct Case {
    Parameter kind;
    int row;
  };
  for (const Case c : {Case{Parameter::End, 10000100}, Case{Parameter::Dream, 10000200}, Case{Parameter::Death, 10000300}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Closes the card of the case before, so that an active card below was opened by this one.
    card->Close();
    ChatData row = Row(c.row, NodeType::Blank, {}, 0.0f);
    SetSlot(row, 1, Command::Show, c.kind, "404");
    Add(row);
    engine::LogCapture log;
    Start(c.row);
    // Past the 3 s after which the ending and dream cards appear.
    Step(4.5);
    EXPECT_TRUE(log.Contains("id:404 / Table.End is none !!"));
    // With no End row there is no reset id to move to, so the position stays on the row that asked
    // for the card.
    EXPECT_EQ(DataManager::Id(), c.row);
    if (c.kind == Parameter::Death) {
      EXPECT_EQ(deaths, (std::vector<int>{404}));
      EXPECT_TRUE(death->Owner()->ActiveSelf());
      EXPECT_EQ(death->subtitleText->GetText(), "");
    } else {
      ASSERT_TRUE(card->Owner()->ActiveSelf());
      // Ending and dream share one card, so its type shows that the second case really opened it
      // anew.
      EXPECT_EQ(card->m_type, c.kind);
      EXPECT_EQ(card->endImage->Sprite(), nullptr);
      EXPECT_EQ(card->contentText->GetText(), "");
    }
  }
}

}  // namespace
}  // namespace chat_test
