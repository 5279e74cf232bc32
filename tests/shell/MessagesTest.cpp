// Popup messages (layouts, pools, Close), the notification banner (queue, slide, wait, kinds) and the
// screen transition's presets.
#include <filesystem>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "data/DataBaseManager.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "shell/kit/TransitionComponent.h"
#include "text/FontManager.h"

namespace shell_test {
namespace {

using vask::UIExtension::PopupMessage;
using vask::UIExtension::PopupMessageUtility;
using Kind = PopupMessageUtility::MessageType;

// Builds the game root without entering the game, then fetches the popup utility. The tests create
// their popups through it, as the game does, so the pools and the stack take part.
class PopupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_NE(BuildGameRoot(), nullptr);
    popups_ = PopupMessageUtility::Get();
    ASSERT_NE(popups_, nullptr);
  }
  PopupMessageUtility* popups_ = nullptr;
};

TEST_F(PopupTest, TwoButtonsTakeTheSizeOfTheTallerWrappedLabel) {
  PopupMessage* popup = popups_->CreateMessage(Kind::TwoButton);
  ASSERT_NE(popup, nullptr);
  popup->SetupElement("Not enough tickets.", "Open the store and watch an advert", [] {}, "Later", [] {}, nullptr);
  auto* first = popup->buttons[0];
  auto* second = popup->buttons[1];
  const float oneLine = second->text->PreferredHeight(popup->buttonTextMaxWidth);
  const float wrapped = first->text->PreferredHeight(popup->buttonTextMaxWidth);
  // Guards the test itself: if both labels took one line, the buttons would have equal heights
  // anyway and the checks below would show nothing.
  ASSERT_GT(wrapped, oneLine * 1.5f);  // the first label takes two lines or more
  EXPECT_FLOAT_EQ(first->Transform().Size().y, wrapped + popup->buttonPadding.y);
  // The second label needs less room, yet its button takes the size of the first, so the pair
  // stays even.
  EXPECT_FLOAT_EQ(second->Transform().Size().x, first->Transform().Size().x);
  EXPECT_FLOAT_EQ(second->Transform().Size().y, first->Transform().Size().y);
  const float text = popup->mainText->Transform().Size().y;
  // The height is the sum of text, button, spacing and padding, with the default as its lower
  // limit. Both buttons stand side by side, so one button height is counted, not two.
  EXPECT_FLOAT_EQ(popup->BackgroundHeight(),
                  std::max(popup->defaultMessageHeight,
                           text + first->Transform().Size().y + popup->contentSpacing + popup->contentPadding));
}

TEST_F(PopupTest, OneButtonGrowsItsBackgroundToFitALongTextAndNeverShrinksBelowTheDefault) {
  PopupMessage* popup = popups_->CreateMessage(Kind::OneButton);
  ASSERT_NE(popup, nullptr);
  // Taken before the text is set, because the later check is that the setup changes the height of
  // the background and leaves its width alone.
  const float width = popup->backgroundImageRect->Transform().Size().x;
  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "The signal came back stronger every night, and nobody else heard it. ";
  popup->SetupElement(longText, "OK", [] {}, nullptr);
  const float text = popup->mainText->Transform().Size().y;
  const float button = popup->buttons[0]->Transform().Size().y;
  EXPECT_FLOAT_EQ(popup->mainText->Transform().Size().x, popup->mainTextMaxWidth);
  EXPECT_GT(text, 300.0f);
  // No lower limit appears in this sum, unlike the test above: the text is long enough for the
  // content to pass the default height.
  EXPECT_FLOAT_EQ(popup->BackgroundHeight(), text + button + popup->contentSpacing + popup->contentPadding);
  EXPECT_FLOAT_EQ(popup->backgroundImageRect->Transform().Size().x, width);  // keeps its width
  popup->Dispose();

  PopupMessage* waiting = popups_->CreateMessage(Kind::NoButton);
  ASSERT_NE(waiting, nullptr);
  // With no text and no button the content needs less than the default, so the default height
  // holds. Passing null as the close action is allowed.
  waiting->SetupElement("", nullptr);
  EXPECT_FLOAT_EQ(waiting->BackgroundHeight(), waiting->defaultMessageHeight);
}

TEST_F(PopupTest, AButtonGivenNoLabelShowsTheOneItsTemplateNamesAndAGivenLabelWins) {
  // The text must be in the table before the popup is set up, since the template holds only its
  // number.
  AddText(22, "OK");
  struct Case {
    const char* what;
    Kind kind;
    const char* given;
    const char* shown;
  } cases[] = {
      {"the notice names interface text 22", Kind::Notice, "", "OK"},
      {"a label given wins over the template's", Kind::Notice, "Later", "Later"},
      {"a template that names none stays empty", Kind::OneButton, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PopupMessage* popup = popups_->CreateMessage(c.kind);
    ASSERT_NE(popup, nullptr);
    // An empty label is the signal to use the template's own text. The second notice may be the
    // object just returned to the pool, so it must show Later and not the OK of the round before.
    popup->SetupElement("Welcome.", c.given, [popup] { popup->Dispose(); }, nullptr);
    auto* button = popup->buttons[0];
    EXPECT_EQ(button->text->GetText(), c.shown);
    const float label = button->text->PreferredHeight(popup->buttonTextMaxWidth);
    // Looks at the first character: it is the terminator when the text is empty. An empty label
    // has height 0, so its button is as high as the padding alone.
    EXPECT_EQ(label > 0, *c.shown != 0) << "the label takes a line only when it has words";
    EXPECT_FLOAT_EQ(button->Transform().Size().y, label + popup->buttonPadding.y);
    popup->Dispose();
  }
}

TEST_F(PopupTest, CloseWithoutPopupIsFalseAndLogged) {
  engine::LogCapture log;
  // Closing with an empty stack is an ordinary case: it returns false, and that is how a caller
  // can tell that no popup used up the request.
  EXPECT_FALSE(popups_->Close());
  EXPECT_TRUE(log.Contains("There is none Popup !!"));
}

TEST_F(PopupTest, APopupClosedByItsOwnButtonRunsItsCloseActionOnceAndTheBackKeyFindsNone) {
  PopupMessage* popup = popups_->CreateMessage(Kind::OneButton);
  ASSERT_NE(popup, nullptr);
  int closed = 0;
  int pressed = 0;
  // Disposing twice stands for a callback that closes its popup by two paths. The close action
  // must still run once, or whatever it does would be repeated.
  popup->SetupElement("Saved.", "OK", [popup, &pressed] {
    ++pressed;
    popup->Dispose();
    popup->Dispose();  // a second dispose from the same callback does nothing more
  }, [&closed] { ++closed; });
  popup->buttons[0]->OnProcessOnClick();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
  // Opened after the click, so the line found in it comes from the Close below and not from the
  // popup's own closing.
  engine::LogCapture log;
  EXPECT_FALSE(popups_->Close());
  EXPECT_TRUE(log.Contains("There is none Popup !!"));
  EXPECT_EQ(closed, 1);
  Frames(2);  // the pool keeps the object after the frame ends
  EXPECT_FALSE(popup->IsDestroyed());
}

TEST_F(PopupTest, BackKeyCloseDisposesTheCurrentPopupAndItsObjectIsReused) {
  PopupMessage* popup = popups_->CreateMessage(Kind::Notice);
  ASSERT_NE(popup, nullptr);
  int closed = 0;
  popup->SetupElement("Notice", "", [popup] { popup->Dispose(); }, [&closed] { ++closed; });
  engine::LogCapture log;
  EXPECT_TRUE(popups_->Close());
  EXPECT_TRUE(log.Contains("There is Popup and Close!!"));
  EXPECT_EQ(closed, 1);
  // The same pointer comes back, so the closed notice was kept and reused. It has to be switched
  // on and put under the popup root again, because giving it back had hidden it.
  EXPECT_EQ(popups_->CreateMessage(Kind::Notice), popup);
  EXPECT_TRUE(popup->Owner()->ActiveSelf());
  EXPECT_EQ(popup->Owner()->Parent(), engine::Scene::FindWithTag("PopUpRoot", true));
}

TEST_F(PopupTest, AFontChangeReachesTheMessagesButNotTheNotice) {
  PopupMessage* message = popups_->CreateMessage(Kind::OneButton);
  PopupMessage* notice = popups_->CreateMessage(Kind::Notice);
  ASSERT_NE(message, nullptr);
  ASSERT_NE(notice, nullptr);
  // Copied before the change, as the later check needs the old name.
  const std::string noticeFont = notice->mainText->FontName();
  Manager::FontManager fonts;
  fonts.currentFontName = "NotoSansKR-Bold";  // neither template's own font
  // Both templates must start with another font. If one already had this name, a font that changed
  // could not be told from one that did not.
  ASSERT_NE(noticeFont, fonts.currentFontName);
  ASSERT_NE(message->mainText->FontName(), fonts.currentFontName);
  // The font manager's own walk over the canvas: every text, then every font-change listener.
  fonts.ChangeFont(engine::Scene::FindWithTag("MainCanvas", true));
  EXPECT_EQ(message->mainText->FontName(), "NotoSansKR-Bold");
  EXPECT_EQ(message->buttons[0]->text->FontName(), "NotoSansKR-Bold");
  EXPECT_EQ(notice->mainText->FontName(), noticeFont);
  // A message given back to its pool (outside the canvas) still gets the font through the utility.
  message->Dispose();
  // A second, different name is used because the message already has the first one. Only a new
  // change can show that the pooled message was reached.
  fonts.currentFontName = "NotoSansKR-Medium";
  fonts.ChangeFont(engine::Scene::FindWithTag("MainCanvas", true));
  EXPECT_EQ(message->mainText->FontName(), "NotoSansKR-Medium");
}

TEST_F(PopupTest, AKindOutsideTheFourGivesNoPopup) {
  engine::LogCapture log;
  // The cast makes a kind that no template belongs to. The result is null and a logged line, so
  // callers have to be ready for null.
  EXPECT_EQ(popups_->CreateMessage(static_cast<Kind>(9)), nullptr);
  EXPECT_TRUE(log.Contains("9 is Exception"));
}

class BannerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_NE(BuildGameRoot(), nullptr);
    const char* names[] = {"Yun", "Mina", "Hale"};
    // The numbers link three tables: character 1 has the name text 1001 and the picture code 101,
    // and source 101 holds the picture's path. The banner has to follow both links to show a name
    // and a portrait.
    for (int i = 0; i < 3; ++i) {
      ::Character character;
      character.num = i;
      character.notiTextID = 1000 + i;
      character.profileImageCode = 100 + i;
      Table::Character().Add(std::move(character));
      AddText(1000 + i, names[i]);
      ::SourceList source;
      source.Num = 100 + i;
      // The third path names a picture that is in no atlas, to try the case where the portrait
      // cannot be found.
      source.Image = i == 2 ? "Thumbnail/none" : (i == 0 ? "Thumbnail/portrait_yun" : "Thumbnail/portrait_mina");
      Table::SourceList().Add(std::move(source));
    }
    AddText(65, "Achievement unlocked");
    engine::SpriteLibrary::Get().LoadAtlas("Thumbnail");
    engine::GameObject::Create("Database")->AddComponent<DataBaseManager>();
    // Fetched after the root is built, so that the banner in the scene is the one returned, and
    // initialised once the tables, the atlas and the database are in place.
    banner_ = &vask::util::NotificationUtility::Ins();
    banner_->Initialize();
  }

  // Steps until the banner is idle, recording each text it showed.
  std::vector<std::string> Drain(double limit) {
    std::vector<std::string> shown;
    bool wasRunning = false;
    for (double t = 0; t < limit; t += kFrame) {
      Frames(1);
      // Records at the moment the banner goes from idle to running, so a banner lasting many
      // frames gives one entry. Two banners in a row are told apart because it is idle for at
      // least a frame between them.
      if (banner_->IsRunning() && !wasRunning) {
        // The banner has two text fields and shows one at a time, so the active one is read. The
        // thumbnail's state is noted at the same index as its text.
        shown.push_back(banner_->text2->Owner()->ActiveSelf() ? banner_->text2->GetText() : banner_->text->GetText());
        thumbnails_.push_back(banner_->thumbnail->Owner()->ActiveSelf());
      }
      wasRunning = banner_->IsRunning();
    }
    return shown;
  }

  vask::util::NotificationUtility* banner_ = nullptr;
  std::vector<bool> thumbnails_;
};

TEST_F(BannerTest, ThreeStatChangesShowAsThreeBannersEachAfterThePreviousLeft) {
  banner_->Append(0, 1);
  banner_->Append(1, -2);
  banner_->Append(2, 3);
  // One banner takes a slide in, the wait and a slide out. If the wait were 2 s, that would be 3.7
  // s, and the three would need 11.1 s; the extra second allows for the frames between them.
  const double each = 0.85 + banner_->delayToDisappear + 0.85;
  const std::vector<std::string> shown = Drain(3 * each + 1.0);
  // The colour follows the sign of the amount, one for a gain and another for a loss. A gain gets
  // no plus sign, while a loss keeps its minus.
  EXPECT_EQ(shown, (std::vector<std::string>{"Yun  <color=#6BE3A4>1</color>", "Mina  <color=#FF6B6B>-2</color>",
                                             "Hale  <color=#6BE3A4>3</color>"}));
  EXPECT_EQ(thumbnails_, (std::vector<bool>{true, true, false}));  // Hale's picture is in no atlas
  EXPECT_TRUE(banner_->MessageQueue().empty());
  EXPECT_FALSE(banner_->IsRunning());
}

TEST_F(BannerTest, TheBannerSlidesInWaitsAndSlidesBackAboveTheScreen) {
  const float height = banner_->Owner()->Transform().Size().y;
  // The banner hides exactly its own height away from its edge, so a change of its size must also
  // move the hiding place.
  EXPECT_FLOAT_EQ(banner_->Owner()->Transform().AnchoredPosition().y, -height);
  banner_->Append(vask::util::NotificationUtility::MessageType::AchievementUnlocked);
  Frames(1);
  EXPECT_TRUE(banner_->IsRunning());
  EXPECT_EQ(banner_->text->GetText(), "Achievement unlocked");
  EXPECT_FLOAT_EQ(banner_->m_BackGround->Color().a, 1.0f);  // opaque over the chat
  Step(0.9);
  // It rests below the title bar, whose controls stay uncovered.
  EXPECT_GE(banner_->shownY, 150.0f);
  EXPECT_FLOAT_EQ(banner_->Owner()->Transform().AnchoredPosition().y, banner_->shownY);
  EXPECT_TRUE(banner_->IsShowing());
  // Since the start, 0.9 + delay - 0.2 s have passed, about delay + 0.7, while the slide back
  // begins at delay + 0.85. The banner must still be at rest.
  Step(banner_->delayToDisappear - 0.2);
  EXPECT_FLOAT_EQ(banner_->Owner()->Transform().AnchoredPosition().y, banner_->shownY);
  engine::LogCapture log;
  // This brings the total to about delay + 1.8 s, past the end of the slide back at delay + 1.7.
  Step(0.2 + 0.9);
  EXPECT_FALSE(banner_->IsRunning());
  EXPECT_TRUE(log.Contains("Noti Complete"));
  EXPECT_FLOAT_EQ(banner_->Owner()->Transform().AnchoredPosition().y, -height);
  EXPECT_FLOAT_EQ(banner_->m_BackGround->Color().a, 0.0f);
  // The text is emptied and the background made clear at the end, so nothing of this message is
  // left when the next one starts.
  EXPECT_EQ(banner_->text->GetText(), "");
}

TEST_F(BannerTest, AnUnlockedAchievementIsNamedUnderTheGeneralLine) {
  ::Achievement achievement;
  achievement.num = 3001;
  // The achievement does not hold its name but the number of a text, so the banner looks up 3001,
  // finds 2001 and then reads the words.
  achievement.informationCode = 2001;
  Table::Achievement().Add(std::move(achievement));
  AddText(2001, "First night");
  // Unlocking goes through the state's listener, which the kit installs.
  vask::util::DataManager::SetAchievementState(3001, true);
  Frames(1);
  ASSERT_TRUE(banner_->IsRunning());
  EXPECT_EQ(banner_->text->GetText(), "Achievement unlocked\n<b>First night</b>");
  // Longer than one whole banner, which takes about delay + 1.7 s. The next message would
  // otherwise wait in the queue and the text read below would still be the old one.
  Step(3 * 0.9 + banner_->delayToDisappear);
  // An id the table does not hold keeps the general line alone.
  banner_->Append(vask::util::NotificationUtility::MessageType::AchievementUnlocked, 3999);
  Frames(1);
  EXPECT_EQ(banner_->text->GetText(), "Achievement unlocked");
}

TEST_F(BannerTest, AScriptMessageShowsAloneInTheSecondTextAndCloseSkipsTheWait) {
  banner_->Append(std::string("Unknown number: are you awake?"));
  Step(0.9);
  ASSERT_TRUE(banner_->IsShowing());
  // A script message has no character, so the thumbnail and the usual text are switched off, and
  // the second text is shown in their place.
  EXPECT_TRUE(banner_->text2->Owner()->ActiveSelf());
  EXPECT_FALSE(banner_->text->Owner()->ActiveSelf());
  EXPECT_FALSE(banner_->thumbnail->Owner()->ActiveSelf());
  EXPECT_EQ(banner_->text2->GetText(), "Unknown number: are you awake?");
  banner_->Close();
  EXPECT_FALSE(banner_->IsShowing());
  // Covers the slide back alone. Had Close not skipped the wait, the banner would still be resting
  // here.
  Step(0.9);
  EXPECT_FALSE(banner_->IsRunning());
}

TEST_F(BannerTest, APictureOfAPopupAndTheBannerOverTheGameScreen) {
  // The chat is entered so that the game screen has its panels and the banner has something to lie
  // above.
  game_->InitChatUI();
  AddText(60, "You need more tickets for this reply.");
  auto* popups = PopupMessageUtility::Get();
  PopupMessage* popup = popups->CreateMessage(Kind::TwoButton);
  ASSERT_NE(popup, nullptr);
  popup->SetupElement("You need more tickets for this reply. Watch an advert in the store to earn some.",
                      "Open the store", [popup] { popup->Dispose(); }, "Not now", [popup] { popup->Dispose(); },
                      nullptr);
  banner_->Append(1, -2);
  Step(1.0);
  ASSERT_TRUE(banner_->IsShowing());
  EXPECT_FLOAT_EQ(banner_->Owner()->Transform().AnchoredPosition().y, banner_->shownY);
  // The popup layer lies above the game screen, whose banner lies above its own panels.
  EXPECT_GT(engine::Scene::FindWithTag("PopUpRoot", true)->SiblingIndex(), game_->Owner()->SiblingIndex());
  // The last sibling is drawn last, so the banner covers the other panels of the game screen.
  // Panels built on entering must not be added behind it in the list.
  EXPECT_EQ(banner_->Owner()->SiblingIndex(), static_cast<int>(game_->Owner()->ChildCount()) - 1);

  engine::Window window;
  ASSERT_TRUE(window.Open({540, 960, true, "shell"}));
  engine::UIRenderer renderer;
  // The frame is drawn before the picture is saved. No pixels are compared: the test asks that
  // drawing and writing succeed and leaves a picture to look at.
  renderer.DrawFrame(window);
  const std::string picture = std::string(TL_BUILD_DIR) + "/tests/shell-popup-banner.png";
  EXPECT_TRUE(window.SavePng(picture));
  EXPECT_TRUE(std::filesystem::exists(picture));
}

TEST(BannerStandInTest, WithoutABannerInTheSceneMessagesWaitForTheOneThatComes) {
  engine::SceneTestScope scene;
  // Forgets a banner that an earlier test may have left, so that the call below really finds none.
  vask::util::NotificationUtility::ResetForTests();
  engine::LogCapture log;
  vask::util::NotificationUtility::Ins().Append(3, 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no scene object carries the NotificationUtility component"));
  auto* real = engine::GameObject::Create("Banner")->AddComponent<vask::util::NotificationUtility>();
  EXPECT_EQ(&vask::util::NotificationUtility::Ins(), real);
  // The message was added before the component existed. It must have passed to the real banner,
  // once, with its second argument 4 as the amount.
  ASSERT_EQ(real->MessageQueue().size(), 1u);
  EXPECT_EQ(real->MessageQueue().front().Amount, 4);
  // The real banner belongs to this test's scene, so the reference to it is dropped before the
  // scene ends.
  vask::util::NotificationUtility::ResetForTests();
}

class TransitionTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    transition_ = engine::GameObject::Create("Fade")->AddComponent<vask::util::TransitionComponent>();
  }
  // Sets the colour and the duration and leaves the other preset fields at their defaults, so the
  // tests depend on these two alone.
  static engine::ScreenFadePreset Plain(engine::Color color, float duration) {
    engine::ScreenFadePreset preset;
    preset.color = color;
    preset.duration = duration;
    return preset;
  }
  vask::util::TransitionComponent* transition_ = nullptr;
};

TEST_F(TransitionTest, APresetOutsideTheListUsesPresetZero) {
  engine::ScreenFade::Get().SetPresets({Plain({0, 0, 1, 1}, 0.3f), Plain({1, 0, 0, 1}, 0.6f), Plain({0, 1, 0, 1}, 0.9f)});
  // The list holds numbers 0 to 2. Here 3 is the first one past the end, 7 lies further out and -5
  // is below the start; -1 is not used because it has a meaning of its own.
  for (int id : {7, 3, -5}) {
    // Asks for preset 1 first in each round, so that the blue of preset 0 cannot simply be left
    // over from the round before.
    transition_->SetTransitionShader(1, true);
    transition_->FadeOut(id, 1.0f, nullptr);
    EXPECT_EQ(engine::ScreenFade::Get().Look().color, (engine::Color{0, 0, 1, 1})) << id;
  }
}

TEST_F(TransitionTest, AFadeInAfterARedFadeOutStaysRed) {
  engine::ScreenFade::Get().SetPresets({Plain({0, 0, 0, 1}, 0.3f), Plain({1, 0, 0, 1}, 0.3f), Plain({1, 1, 1, 1}, 0.3f)});
  bool out = false;
  transition_->FadeOut(1, 0.5f, [&out] { out = true; });
  Step(0.6);
  ASSERT_TRUE(out);
  // Asks for the white preset on purpose. The fade in has to uncover the screen in the colour that
  // covers it, or the red would jump to white at the start.
  transition_->FadeIn(2, 0.5f, nullptr);
  EXPECT_EQ(engine::ScreenFade::Get().Look().color, (engine::Color{1, 0, 0, 1}));
  Step(0.25);
  // Halfway through, the screen is still partly covered, so the colour checked next is one the
  // player would see.
  EXPECT_GT(engine::ScreenFade::Get().Progress(), 0.0f);
  EXPECT_EQ(engine::ScreenFade::Get().Look().color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(TransitionTest, TheDurationIsTheTimeAskedForAndTheActionRunsOnceAtItsEnd) {
  // The preset's own 3 s differ clearly from the 1 s asked for, so the times below show which of
  // the two is used: not done at 0.9 s, done at 1.1 s.
  engine::ScreenFade::Get().SetPresets({Plain({0, 0, 0, 1}, 3.0f)});
  int done = 0;
  EXPECT_FLOAT_EQ(transition_->FadeOut(0, 1.0f, [&done] { ++done; }), 1.0f);
  Step(0.9);
  EXPECT_EQ(done, 0);
  Step(0.2);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(engine::ScreenFade::Get().Progress(), 1.0f);
  // -1 keeps the look and changes only the time.
  EXPECT_FLOAT_EQ(transition_->FadeIn(-1, 0.5f, [&done] { ++done; }), 0.5f);
  Step(0.6);
  EXPECT_EQ(done, 2);
  // A progress of 1 is a covered screen and 0 an open one, so each fade ends exactly at its limit.
  EXPECT_FLOAT_EQ(engine::ScreenFade::Get().Progress(), 0.0f);
}

TEST_F(TransitionTest, AFadeAskedForWhileAnotherRunsKeepsBothActionsInTheOrderAsked) {
  engine::ScreenFade::Get().SetPresets({Plain({0, 0, 0, 1}, 1.0f)});
  std::vector<std::string> ran;
  transition_->FadeOut(0, 1.0f, [&ran] { ran.push_back("out"); });
  Step(0.5);
  // The second fade takes over the screen from where the first left it.
  transition_->FadeIn(0, 1.0f, [this, &ran] {
    ran.push_back("in");
    transition_->FadeOut(0, 0.2f, [&ran] { ran.push_back("again"); });
  });
  // The first fade's action waits when another fade takes over. It is neither dropped nor run at
  // the takeover, so the list is still empty.
  Step(0.2);
  EXPECT_TRUE(ran.empty());
  // The second fade starts from a progress of 0.5, so its 1 s becomes 0.5 s, and 0.2 + 0.35 = 0.55
  // s is just past its end. Both actions then run, the older first.
  Step(0.35);  // half the screen was left to uncover: 0.5 s
  EXPECT_EQ(ran, (std::vector<std::string>{"out", "in"}));
  // The fade started by an action has its own end.
  Step(0.3);
  EXPECT_EQ(ran, (std::vector<std::string>{"out", "in", "again"}));
  // Waits well beyond all the fades to show that no action is kept and run again.
  Step(2.0);
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(TransitionTest, AnActionThatStartsAFadeWhileEarlierActionsWaitRunsAfterThem) {
  engine::ScreenFade::Get().SetPresets({Plain({0, 0, 0, 1}, 1.0f)});
  std::vector<std::string> ran;
  // The action starts a new fade while the second action is still waiting to run. The new fade's
  // action must not get ahead of it, nor may the second one be held back until the new fade ends.
  transition_->FadeOut(0, 1.0f, [this, &ran] {
    ran.push_back("first");
    transition_->FadeIn(0, 0.5f, [&ran] { ran.push_back("third"); });
  });
  transition_->FadeOut(0, 1.0f, [&ran] { ran.push_back("second"); });
  Step(1.1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  // The new fade began at about 1.0 s and takes 0.5 s. By now 1.7 s have passed, so its action has
  // run, after the other two.
  Step(0.6);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
}

}  // namespace
}  // namespace shell_test
