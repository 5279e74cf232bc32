// The game screen: tab switches and their slide, the back key's order, focus loss and quit, the per-frame
// play/pause button and the safe area.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "chat/outcome/CreditUIComponent.h"
#include "chat/outcome/DeathUIComponent.h"
#include "chat/outcome/Dream2UIComponent.h"
#include "chat/outcome/EndUIComponent.h"
#include "chat/outcome/EndingCreditUIComponent.h"
#include "chat/outcome/PrologueUIComponent.h"
#include "chat/popovers/ImagePopoverUIComponent.h"
#include "collections/AchievementInfoUI.h"
#include "collections/AchievementUIComponent.h"
#include "collections/CharacterInfoUIComponent.h"
#include "collections/HistoryDescriptionUIComponent.h"
#include "economy/StoreUIComponent.h"
#include "collections/HistoryUIComponent.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "shell/kit/SafeAreaComponent.h"
#include "shell/DeferredPanel.h"
#include "shell/SettingUIComponent.h"
#include "timeline/TimeLineRouteInfoUI.h"
#include "timeline/TimeLineRoutePopUI.h"
#include "timeline/TimelineUIComponent2.h"

namespace shell_test {
namespace {

using vask::ui::GameUIComponent;
using vask::ui::TabUIType;

// Each test here starts with the game screen already entered and the chat playing. A failed
// assertion in SetUp keeps the test body from running, so the bodies use game_ and chat_ without
// checking them again.
class GameScreenTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    LoadAudio();
    game_ = EnterGame();
    ASSERT_NE(game_, nullptr);
    chat_ = game_->chatUIComponent;
    ASSERT_NE(chat_, nullptr);
  }

  // Counts the click sounds playing now, not the clicks made so far. The tests therefore read it
  // straight after the call they check, before any frame passes.
  int Clicks() const { return engine::AudioSystem::Get().PlayingInstances("efm_menu_click"); }

  vask::ui::ChatUIComponent* chat_ = nullptr;
};

TEST_F(GameScreenTest, OpensOnTheChatWithOnlyTheOtherTabsPressable) {
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
  EXPECT_TRUE(game_->Focused());
  EXPECT_TRUE(game_->autoSaveEnabled);
  EXPECT_EQ(game_->titleBarText->GetText(), "");
  // The tab numbers run 0 achievements, 1 history, 2 chat, 3 characters, 4 timeline. The button of
  // the current tab is the one that cannot be pressed, so here number 2 differs from the rest.
  for (int type = 0; type < 5; ++type)
    EXPECT_EQ(game_->NavigationButtonOf(type)->Interactable(), type != 2) << type;
  EXPECT_FALSE(game_->historyUIComponent->Owner()->ActiveSelf());
  EXPECT_TRUE(chat_->Owner()->ActiveSelf());
}

TEST_F(GameScreenTest, EveryTabIsLabelledAndOnlyTheCurrentTabsIconAndLabelAreLit) {
  const std::vector<std::string> labels = {"Achievements", "History", "Chat", "Characters", "Timeline"};
  // The current tab's button is not interactable, so its lit look is the button's disabled colour.
  // The label's blue channel is compared with that colour to tell lit from unlit, and on the way
  // the icon is checked to have the label's red and blue. The lambda reads the label without a
  // null check, so the loop below asserts the label first.
  auto lit = [&](int type) {
    const vask::UIExtension::Button* button = game_->NavigationButtonOf(type);
    const engine::Color icon = button->TargetGraphic()->Color();
    const engine::Color label = button->text->Color();
    EXPECT_NEAR(icon.r, label.r, 1e-4) << type;
    EXPECT_NEAR(icon.b, label.b, 1e-4) << type;
    return std::abs(label.b - button->colorOnDisabled.b) < 1e-4;
  };
  Step(0.5);  // the looks fade in over their transition time
  for (int type = 0; type < 5; ++type) {
    ASSERT_NE(game_->NavigationButtonOf(type)->text, nullptr) << type;
    EXPECT_EQ(game_->NavigationButtonOf(type)->text->GetText(), labels[type]);
    EXPECT_EQ(lit(type), type == 2) << type;
  }
  // Moving from tab 2 to tab 1 must both light the new button and put out the old one, which is
  // why all five are looked at again.
  game_->SwitchTabView(1);
  Step(0.5);
  for (int type = 0; type < 5; ++type) EXPECT_EQ(lit(type), type == 1) << type;
}

TEST_F(GameScreenTest, TheFullScreenPictureCoversBothBarsAndTakesTheirTapsAsTheChats) {
  vask::ui::ImagePopoverUIComponent* picture = chat_->imagePopoverUIComponent;
  ASSERT_NE(picture, nullptr);
  picture->Owner()->SetActive(true);
  Frames(1);
  // One point in the top bar, one in the tab bar and one over the chat itself. They are taken from
  // the laid-out rectangles, so the test keeps working when the layout moves.
  const engine::Vector2 points[] = {game_->m_settingButton->Transform().CanvasRect().Center(),
                                    game_->tabNavigationHistoryButton->Transform().CanvasRect().Center(),
                                    chat_->RectTransform().CanvasRect().Center()};
  for (const engine::Vector2& p : points) {
    engine::GameObject* hit = engine::EventSystem::Get().RaycastObject(p);
    // Compares the object that would handle the click, not the object hit, because what decides
    // where a tap goes is the handler.
    EXPECT_EQ(engine::EventSystem::FindHandler<engine::IPointerClickHandler>(hit), picture->Owner()) << p.x << "," << p.y;
  }
  // Both taps land on real buttons under the picture. Had they gone through, the first would have
  // taken the focus away for the settings and the second would have changed the tab to the
  // history.
  engine::EventSystem::Get().InjectTap(points[0]);
  engine::EventSystem::Get().InjectTap(points[1]);
  Frames(2);
  EXPECT_TRUE(game_->Focused());  // the settings did not open
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
}

TEST_F(GameScreenTest, TheChatTabOnTheChatTabOnlyClicks) {
  // Number 2 is the tab already shown. The click sound still plays, but no slide starts and the
  // chat is not paused as it would be when leaving.
  game_->SwitchTabView(2);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
  EXPECT_FALSE(game_->Switching());
  EXPECT_TRUE(chat_->IsRunningOn());
}

TEST_F(GameScreenTest, ASwitchWhileNotInteractableDoesNothingNotEvenTheClick) {
  // The flag is tested before the click sound, unlike the case of the current tab, which clicks
  // and then stops. A count of 0 instead of 1 tells the two apart.
  game_->interactable = false;
  game_->SwitchTabView(1);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
  EXPECT_TRUE(chat_->IsRunningOn());
  EXPECT_FALSE(game_->historyUIComponent->Owner()->ActiveSelf());
}

TEST_F(GameScreenTest, ATabToTheLeftSlidesInFromTheLeftAndPausesTheChat) {
  auto* history = game_->historyUIComponent;
  // Read before the switch and required to be positive: with a width of 0 the start at -width and
  // the end at 0 would be the same place and the slide could not be seen.
  const float width = chat_->RectTransform().Size().x;
  ASSERT_GT(width, 0);
  game_->SwitchTabView(1);
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::History);  // at once, not at the end of the slide
  EXPECT_EQ(game_->titleBarText->GetText(), "History");
  EXPECT_FALSE(game_->tabNavigationHistoryButton->Interactable());
  EXPECT_TRUE(game_->tabNavigationChatButton->Interactable());
  EXPECT_FALSE(chat_->IsRunningOn());
  EXPECT_TRUE(history->Owner()->ActiveSelf());
  // Tab 1 lies to the left of tab 2, so the history starts one width to the left, at -width, and
  // the chat leaves to the right, ending at +width.
  EXPECT_FLOAT_EQ(history->RectTransform().AnchoredPosition().x, -width);

  // After 0.2 s the slide is under way and after 0.45 s in all it has ended, so the slide's time
  // must lie between these two.
  Step(0.2);
  EXPECT_GT(history->RectTransform().AnchoredPosition().x, -width);
  EXPECT_LT(history->RectTransform().AnchoredPosition().x, 0.0f);
  Step(0.25);
  EXPECT_FLOAT_EQ(history->RectTransform().AnchoredPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(chat_->RectTransform().AnchoredPosition().x, width);
  // The chat only pauses when it leaves; its object stays.
  EXPECT_TRUE(chat_->Owner()->ActiveSelf());
  EXPECT_FALSE(chat_->IsRunningOn());
}

TEST_F(GameScreenTest, ASecondQuickSwitchEndsTheFirstSlideBeforeItStarts) {
  // This first switch is left to finish, so that the chat is out of the way and the two quick
  // switches below run between tabs that are hidden when they leave.
  game_->SwitchTabView(1);
  Step(0.5);
  auto* history = game_->historyUIComponent;
  auto* achievement = game_->achievementUIComponent;
  auto* timeline = game_->timelineUIComponent2;
  game_->SwitchTabView(0);
  Frames(1);
  ASSERT_TRUE(history->Owner()->ActiveSelf());  // still sliding out
  // The slide from 1 to 0 has run for one frame. Starting the next must first bring it to its end:
  // the history is hidden and the achievements stand at x = 0, the place from which they then
  // slide out. If this were skipped, the history would stay active and the achievements would
  // leave from a point halfway.
  game_->SwitchTabView(4);
  EXPECT_FALSE(history->Owner()->ActiveSelf());
  EXPECT_TRUE(achievement->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(achievement->RectTransform().AnchoredPosition().x, 0.0f);
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Timeline);
  Step(0.5);
  // The achievements are switched off once they have slid out, whereas the chat keeps its object
  // active.
  EXPECT_FALSE(achievement->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(timeline->RectTransform().AnchoredPosition().x, 0.0f);
  EXPECT_EQ(game_->titleBarText->GetText(), "Timeline");
}

TEST_F(GameScreenTest, ATargetOutsideTheFiveIsLoggedAndChangesNoTab) {
  engine::LogCapture log;
  // Makes sure the chat plays beforehand, so that finding it playing after the bad number means it
  // was left alone.
  ASSERT_TRUE(chat_->IsRunningOn());
  game_->SwitchTabView(7);
  EXPECT_TRUE(log.Contains("7 is Exception"));
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
  EXPECT_FALSE(game_->Switching());
  // Checked before anything moves: the chat plays on and its tab button stays the pressed one.
  EXPECT_TRUE(chat_->IsRunningOn());
  EXPECT_FALSE(game_->tabNavigationChatButton->Interactable());
  // The numbers 7 and -1 lie beyond the two ends of the range 0 to 4, so both bounds are tested.
  game_->SwitchTabView(-1);
  EXPECT_TRUE(chat_->IsRunningOn());
  EXPECT_FALSE(game_->tabNavigationChatButton->Interactable());
}

TEST_F(GameScreenTest, BackKeyClosesStackedPopupsTopFirstThenReachesTheChat) {
  auto* popups = vask::UIExtension::PopupMessageUtility::Get();
  ASSERT_NE(popups, nullptr);
  using Kind = vask::UIExtension::PopupMessageUtility::MessageType;
  // Collects the close actions in the order they run. Comparing the whole list shows the order and
  // also that no action ran twice.
  std::vector<std::string> closed;
  auto* waiting = popups->CreateMessage(Kind::NoButton);
  ASSERT_NE(waiting, nullptr);
  waiting->SetupElement("Please wait", [&closed] { closed.push_back("waiting"); });
  auto* result = popups->CreateMessage(Kind::OneButton);
  ASSERT_NE(result, nullptr);
  // The button's action and the close action are separate. The button only disposes the popup, and
  // the close action follows from the disposing, so it runs whether the button or the back key
  // closed it.
  result->SetupElement("Done", "OK", [result] { result->Dispose(); }, [&closed] { closed.push_back("result"); });
  auto* review = popups->CreateMessage(Kind::TwoButton);
  ASSERT_NE(review, nullptr);
  review->SetupElement("Like it?", "Yes", [review] { review->Dispose(); }, "No", [review] { review->Dispose(); },
                       [&closed] { closed.push_back("review"); });
  // The popup created last is the top one, so the stack from the bottom is waiting, result,
  // review.
  EXPECT_EQ(popups->CurrentPopup(), review);

  game_->OnEscClick();
  EXPECT_EQ(closed, (std::vector<std::string>{"review"}));
  EXPECT_EQ(popups->CurrentPopup(), result);
  // One closed by its own button leaves the one below it on top.
  result->buttons[0]->OnProcessOnClick();
  EXPECT_EQ(closed, (std::vector<std::string>{"review", "result"}));
  EXPECT_EQ(popups->CurrentPopup(), waiting);
  game_->OnEscClick();
  EXPECT_EQ(closed, (std::vector<std::string>{"review", "result", "waiting"}));
  // A message without buttons can still be closed by the back key. The chat has played on through
  // all three closings, which shows that a press used up by a popup goes no further.
  EXPECT_FALSE(waiting->Owner()->ActiveSelf());
  EXPECT_TRUE(chat_->IsRunningOn());
  // With no popup left the back key reaches the chat.
  game_->OnEscClick();
  EXPECT_FALSE(chat_->IsRunningOn());
}

TEST_F(GameScreenTest, BackKeyClosesAnOpenPopupAndNothingElse) {
  auto* popups = vask::UIExtension::PopupMessageUtility::Get();
  ASSERT_NE(popups, nullptr);
  auto* popup = popups->CreateMessage(vask::UIExtension::PopupMessageUtility::MessageType::OneButton);
  ASSERT_NE(popup, nullptr);
  int closed = 0;
  popup->SetupElement("Wait", "OK", [popup] { popup->Dispose(); }, [&closed] { ++closed; });
  // The popup is closed through the back key and not through its button, yet its close action runs
  // once and the chat and the tab stay as they were.
  game_->OnEscClick();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
  EXPECT_TRUE(chat_->IsRunningOn());
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
}

TEST_F(GameScreenTest, BackKeyWithTheSettingsOpenClosesThemAndResumesTheChat) {
  game_->settingUIComponent->Show();
  // Opening the settings takes the focus from the game screen and pauses the chat. Closing them
  // has to undo both, or the chat would stay paused behind a closed panel.
  EXPECT_FALSE(game_->Focused());
  EXPECT_FALSE(chat_->IsRunningOn());
  game_->OnEscClick();
  EXPECT_FALSE(game_->settingUIComponent->IsOpen());
  EXPECT_TRUE(game_->Focused());
  EXPECT_TRUE(chat_->IsRunningOn());
}

TEST_F(GameScreenTest, BackKeyOverTheSettingsClosesTheCreditsFirst) {
  ASSERT_NE(game_->creditUIComponent, nullptr);
  game_->settingUIComponent->Show();
  // The credits are opened over the settings, which makes two layers. Each press of the back key
  // may take away one.
  game_->creditUIComponent->OnVisibilityChanged(true);
  Step(0.5);
  ASSERT_TRUE(game_->creditUIComponent->m_IsVisible);
  game_->OnEscClick();
  EXPECT_FALSE(game_->creditUIComponent->m_IsVisible);
  EXPECT_TRUE(game_->settingUIComponent->IsOpen());
  // The chat stays paused after the first press because the settings are still open. It resumes
  // when the last layer goes.
  EXPECT_FALSE(chat_->IsRunningOn());
  game_->OnEscClick();
  EXPECT_FALSE(game_->settingUIComponent->IsOpen());
  EXPECT_TRUE(chat_->IsRunningOn());
}

TEST_F(GameScreenTest, ClosingTheOverviewHidesEveryOutcomeScreenThatShows) {
  engine::GameObject* screens[] = {game_->prologueUIComponent->Owner(), game_->deathUIComponent->Owner(),
                                   game_->endUIComponent->Owner(), game_->endCreditUIComponent->Owner(),
                                   game_->dream2UIComponent->Owner()};
  for (engine::GameObject* screen : screens) {
    EXPECT_FALSE(screen->ActiveSelf()) << screen->Name();  // hidden from the start
    // Switched on directly, without going through the screens' own way of opening, so that all
    // five show together and one call has to hide them all.
    screen->SetActive(true);
  }
  game_->ChatOverViewPanelClose();
  for (engine::GameObject* screen : screens) EXPECT_FALSE(screen->ActiveSelf()) << screen->Name();
}

TEST_F(GameScreenTest, BackKeyOnTheChatClosesAShowingBannerWithoutPausing) {
  auto& banner = vask::util::NotificationUtility::Ins();
  banner.Append(std::string("A knock at the door"));
  // The message waits in the banner's queue until a frame picks it up. Without these frames the
  // banner would not be running and the back key would pause the chat.
  Frames(2);
  ASSERT_TRUE(banner.IsRunning());
  game_->OnEscClick();
  EXPECT_TRUE(chat_->IsRunningOn());
  // Closing skips the banner's waiting time but not its slide back, so it is still running for a
  // moment after the key press. One second covers the slide.
  Step(1.0);
  EXPECT_FALSE(banner.IsRunning());
}

TEST_F(GameScreenTest, BackKeyOnTheChatWithoutBannerTogglesPlayAndPause) {
  // With no popup, panel or banner to close, the same key pauses the chat and the next press
  // resumes it.
  game_->OnEscClick();
  EXPECT_FALSE(chat_->IsRunningOn());
  game_->OnEscClick();
  EXPECT_TRUE(chat_->IsRunningOn());
}

TEST_F(GameScreenTest, BackKeyOnTheTimelineClosesItsRoutePopupFirstThenGoesHome) {
  game_->SwitchTabView(4);
  Step(0.5);
  // The popup is opened after the tab has settled and is given time to slide in, so the key press
  // meets a popup that is fully open.
  game_->timeLineRoutePopUI->Show(1);
  Step(0.6);
  game_->OnEscClick();
  Step(0.6);  // the list slides out
  EXPECT_FALSE(game_->timeLineRoutePopUI->IsOpen());
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Timeline);
  game_->OnEscClick();
  // The first press closed the popup and kept the timeline. The second returns to the chat, and
  // the tab and the playing state change at once, without waiting for the slide.
  EXPECT_EQ(game_->CurrentSelectedTabUI(), TabUIType::Chat);
  EXPECT_TRUE(chat_->IsRunningOn());
}

TEST_F(GameScreenTest, FocusLossSavesAndLeavesTheChatPausedWhenFocusReturns) {
  DataManager::SetEnableSaveGameData(true);
  // A value set here and looked for at the end of the test, to prove that the save took place.
  DataManager::SetId(10000300);
  ASSERT_TRUE(chat_->IsRunningOn());
  engine::LogCapture log;
  engine::Runtime::SendApplicationFocus(false);
  EXPECT_TRUE(log.Contains("OnApplicationFocus enableSaveGameData > True"));
  EXPECT_TRUE(log.Contains("----- OnApplicationFocus SaveGameData"));
  EXPECT_FALSE(chat_->IsRunningOn());
  // Getting the focus back does not resume the chat. The frames that follow would show a resume
  // that came late from the per-frame update.
  engine::Runtime::SendApplicationFocus(true);
  Frames(2);
  EXPECT_FALSE(chat_->IsRunningOn());

  // What was saved is what a fresh start reads.
  engine::SaveFile::CloseAll();
  // The values in memory are cleared before loading. Otherwise the id set above would still be
  // there and the last check would pass even if nothing had been saved.
  DataManager::ResetForTests();
  DataManager::InitDefualtES3Setting();
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::Id(), 10000300);
}

TEST_F(GameScreenTest, FocusLossWithSavingDisabledNeitherSavesNorPauses) {
  // One switch decides both effects: with saving disabled, losing the focus leaves out the save
  // and the pause as well, so the chat plays on.
  DataManager::SetEnableSaveGameData(false);
  engine::LogCapture log;
  engine::Runtime::SendApplicationFocus(false);
  EXPECT_TRUE(log.Contains("OnApplicationFocus enableSaveGameData > False"));
  EXPECT_FALSE(log.Contains("----- OnApplicationFocus SaveGameData"));
  EXPECT_TRUE(chat_->IsRunningOn());
}

TEST_F(GameScreenTest, QuitSavesWithoutPausing) {
  DataManager::SetId(10000500);
  engine::LogCapture log;
  // Quitting differs from losing the focus in that the chat is not paused. The save is proved as
  // before, by closing the files, clearing the memory and loading the id again.
  engine::Runtime::SendApplicationQuit();
  EXPECT_TRUE(log.Contains("----- OnApplicationQuit gameObject.activeSelf > True"));
  EXPECT_TRUE(chat_->IsRunningOn());
  engine::SaveFile::CloseAll();
  DataManager::ResetForTests();
  DataManager::InitDefualtES3Setting();
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::Id(), 10000500);
}

TEST_F(GameScreenTest, PlayPauseButtonsFollowTheChatAndShowOnlyOnTheChatTab) {
  // The buttons are brought up to date once per frame, so each change below needs a frame before
  // the buttons can be checked. A playing chat shows the pause button, a paused one the play
  // button.
  Frames(1);
  EXPECT_TRUE(game_->m_PauseBtn->Owner()->ActiveSelf());
  EXPECT_FALSE(game_->m_PlayBtn->Owner()->ActiveSelf());
  game_->m_PauseBtn->OnProcessOnClick();
  Frames(1);
  EXPECT_FALSE(chat_->IsRunningOn());
  EXPECT_TRUE(game_->m_PlayBtn->Owner()->ActiveSelf());
  game_->SwitchTabView(3);
  Frames(1);
  EXPECT_FALSE(game_->m_PlayPauseBtnRoot->ActiveSelf());
  // Off the chat tab the buttons do nothing.
  game_->OnPlayBtnClick();
  EXPECT_FALSE(chat_->IsRunningOn());
  // Being disabled is separate from being hidden: both buttons lose their interactable state here,
  // although their root is already hidden on this tab.
  game_->SetPlayPauseBtnEnable(false);
  EXPECT_FALSE(game_->m_PlayBtn->Interactable());
  EXPECT_FALSE(game_->m_PauseBtn->Interactable());
}

TEST_F(GameScreenTest, OpeningEachTabAndPanelNeverFails) {
  engine::LogCapture log;
  // The chat comes last because it is the current tab at the start. In this order each step is a
  // real switch, and the test ends on the chat for the panels below.
  for (int type : {0, 1, 3, 4, 2}) {
    game_->SwitchTabView(type);
    Step(0.5);
    EXPECT_EQ(static_cast<int>(game_->CurrentSelectedTabUI()), type);
  }
  game_->storeUIComponent->Open();
  Frames(2);
  EXPECT_EQ(game_->storeUIComponent->titleText->GetText(), "Store");
  game_->OnEscClick();
  game_->settingUIComponent->Show();
  Frames(2);
  game_->OnEscClick();
  // The store and the settings were both opened and closed by the back key. Having the focus again
  // shows that neither was left open.
  EXPECT_TRUE(game_->Focused());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Exception"));
}

TEST_F(GameScreenTest, TheSafeAreaControllerLaysOutEveryMarkedAreaKeepingRoomForTheBanner) {
  engine::Canvas canvas;
  // The insets are left, bottom, right, top. On a canvas 1920 high, 96 at the bottom gives a lower
  // anchor of 0.05. The top gives up 48 and the banner's 192, so the upper anchor is 1680 / 1920 =
  // 0.875, and 1872 / 1920 = 0.975 once the banner's space is returned.
  canvas.SetSafeArea({0, 96, 0, 48});
  engine::Canvas::SetMain(&canvas);
  game_->UpdateSafeAreaController(192);
  engine::GameObject* area = game_->Owner()->Find("SafeArea");
  ASSERT_NE(area, nullptr);
  EXPECT_NEAR(area->Transform().AnchorMin().y, 96.0f / 1920.0f, 1e-5);
  EXPECT_NEAR(area->Transform().AnchorMax().y, (1920.0f - 48.0f - 192.0f) / 1920.0f, 1e-5);
  game_->UpdateSafeAreaController(0);  // the banner space given back
  EXPECT_NEAR(area->Transform().AnchorMax().y, (1920.0f - 48.0f) / 1920.0f, 1e-5);
  // The main canvas points at a local object, so it is cleared before that object goes out of
  // scope.
  engine::Canvas::SetMain(nullptr);
}

// The panels that wait behind the chat are built when the screen is first entered, not with the screen.
class DeferredPanelsTest : public ShellTest {
 protected:
  std::vector<std::string> ChildNames(engine::GameObject* root) const {
    std::vector<std::string> names;
    for (size_t i = 0; i < root->ChildCount(); ++i)
      if (!root->Child(i)->IsDestroyed()) names.push_back(root->Child(i)->Name());
    return names;
  }
};

TEST_F(DeferredPanelsTest, EachPanelIsBuiltOnTheFirstEntryInItsPlaceHiddenAndBoundOnce) {
  GameUIComponent* game = BuildGameRoot();
  ASSERT_NE(game, nullptr);
  engine::GameObject* root = game->Owner();
  // The slot is a function and not a pointer because the fields are null when the table is made.
  // Calling it again after the build reads the field's new value.
  struct Panel {
    const char* name;
    std::function<engine::Component*()> slot;
  };
  const Panel panels[] = {
      {"StorePanel", [game] { return game->storeUIComponent; }},
      {"SettingPanel", [game] { return game->settingUIComponent; }},
      {"CreditPanel", [game] { return game->creditUIComponent; }},
      {"AchievementInfo", [game] { return game->achievementInfoUI; }},
      {"HistoryDescription", [game] { return game->historyDescriptionUIComponent; }},
      {"CharacterInfo", [game] { return game->characterInfoUIComponent; }},
      {"TimeLineRoutePop", [game] { return game->timeLineRoutePopUI; }},
      {"TimeLineRouteInfo", [game] { return game->timeLineRouteInfoUI; }},
      {"Prologue", [game] { return game->prologueUIComponent; }},
      {"Death", [game] { return game->deathUIComponent; }},
      {"End", [game] { return game->endUIComponent; }},
      {"EndCredit", [game] { return game->endCreditUIComponent; }},
      {"Dream2", [game] { return game->dream2UIComponent; }},
  };
  const std::vector<std::string> order = ChildNames(root);
  for (const Panel& panel : panels) {
    SCOPED_TRACE(panel.name);
    EXPECT_EQ(panel.slot(), nullptr);
    engine::GameObject* standIn = root->Find(panel.name);
    ASSERT_NE(standIn, nullptr);
    EXPECT_NE(standIn->GetComponent<vask::ui::DeferredPanel>(), nullptr);
  }
  // The search includes inactive objects, so this rules out a settings panel that was built early
  // and merely hidden.
  EXPECT_EQ(engine::Scene::FindObjectOfType<vask::ui::SettingUIComponent>(true), nullptr);

  game->InitChatUI();
  Frames(1);
  EXPECT_EQ(ChildNames(root), order);
  EXPECT_EQ(root->ChildCount(), order.size());  // the stand-ins are gone
  EXPECT_TRUE(root->GetComponentsInChildren<vask::ui::DeferredPanel>(true).empty());
  std::vector<engine::Component*> built;
  for (const Panel& panel : panels) {
    SCOPED_TRACE(panel.name);
    engine::Component* component = panel.slot();
    ASSERT_NE(component, nullptr);
    // The field must hold the component on the object of that name under the root, not one on a
    // copy built elsewhere.
    EXPECT_EQ(component->Owner(), root->Find(panel.name));
    EXPECT_FALSE(component->Owner()->ActiveSelf());
    built.push_back(component);
  }
  game_->settingUIComponent->Show();
  Frames(2);
  EXPECT_FALSE(game_->Focused());
  game_->OnEscClick();

  // Back to the title and in again: the same panels.
  root->SetActive(false);
  game->InitChatUI();
  Frames(1);
  EXPECT_EQ(ChildNames(root), order);
  // Compares the pointers with those of the first entry. Equal names would not be enough, since a
  // panel built a second time would have the same name.
  for (size_t i = 0; i < std::size(panels); ++i) EXPECT_EQ(panels[i].slot(), built[i]) << panels[i].name;
}

TEST_F(DeferredPanelsTest, AStandInTakesThePanelsPlaceNameAndFlagOrStaysWhenItsTemplateIsMissing) {
  engine::LogCapture log;
  // This test builds no game root, so it registers the components itself before a template is
  // built.
  vask::ui::RegisterShellComponents();
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  engine::GameObject::Create("Before", holder);
  engine::GameObject* standIn = engine::GameObject::Create("Card", holder);
  engine::GameObject::Create("After", holder);
  auto* deferred = standIn->AddComponent<vask::ui::DeferredPanel>();
  deferred->prefab = "Prefabs/Outcome/PrologueCard";
  engine::GameObject* panel = deferred->Build();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Name(), "Card");
  EXPECT_EQ(panel->Parent(), holder);
  EXPECT_EQ(panel->SiblingIndex(), 1);
  EXPECT_TRUE(panel->ActiveInHierarchy());
  EXPECT_TRUE(standIn->IsDestroyed());
  // A second call builds nothing and returns null, so asking twice cannot leave two panels in the
  // place of one.
  EXPECT_EQ(deferred->Build(), nullptr);  // once
  Frames(1);
  EXPECT_EQ(ChildNames(holder), (std::vector<std::string>{"Before", "Card", "After"}));

  engine::GameObject* missing = engine::GameObject::Create("Missing", holder);
  missing->SetActive(false);
  auto* none = missing->AddComponent<vask::ui::DeferredPanel>();
  none->prefab = "Prefabs/NoSuchPanel";
  EXPECT_EQ(none->Build(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DeferredPanel Missing"));
  EXPECT_FALSE(missing->IsDestroyed());
  EXPECT_FALSE(missing->ActiveSelf());
}

// One layout case for a canvas of 1080 by 1920. The bottomPadding lowers the upper edge of the
// area, where the banner comes in: with no insets, 192 gives an upper anchor of 1728 / 1920 = 0.9,
// while the lower anchor stays at 0.
struct SafeCase {
  vask::ui::SafeAreaComponent::Insets insets;
  float bottomPadding;
  engine::Vector2 min, max;
};

TEST(SafeAreaLayoutTest, AnchorsKeepTheAreaInsideTheSafeAreaAndAboveTheBanner) {
  const SafeCase cases[] = {
      {{0, 0, 0, 0}, 0, {0, 0}, {1, 1}},
      {{0, 0, 0, 0}, 192, {0, 0}, {1, 0.9f}},
      {{0, 96, 0, 48}, 0, {0, 0.05f}, {1, 0.975f}},
      {{54, 96, 108, 48}, 96, {0.05f, 0.05f}, {0.9f, 0.925f}},
  };
  engine::SceneTestScope scene;
  engine::GameObject* object = engine::GameObject::Create("Area");
  for (const SafeCase& c : cases) {
    // In the last case the anchors are 54 / 1080 = 0.05 and 96 / 1920 = 0.05 for the lower corner,
    // then 972 / 1080 = 0.9 and (1920 - 48 - 96) / 1920 = 0.925 for the upper one. The same object
    // serves all cases, so each call must replace both anchors in full.
    vask::ui::SafeAreaComponent::Layout(object->Transform(), c.insets, {1080, 1920}, c.bottomPadding);
    EXPECT_NEAR(object->Transform().AnchorMin().x, c.min.x, 1e-5);
    EXPECT_NEAR(object->Transform().AnchorMin().y, c.min.y, 1e-5);
    EXPECT_NEAR(object->Transform().AnchorMax().x, c.max.x, 1e-5);
    EXPECT_NEAR(object->Transform().AnchorMax().y, c.max.y, 1e-5);
  }
}

}  // namespace
}  // namespace shell_test
