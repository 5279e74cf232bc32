// The popovers over the chat, driven by the chat player on a stepped clock.
#include <SDL.h>
#include <SDL_image.h>

#include <fstream>

#include "../chat/ChatFixture.h"
#include "chat/popovers/AnimationEventRelay.h"
#include "chat/popovers/AnimationUtility.h"
#include "chat/popovers/HistoryAnimationUIComponent.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"

namespace chat_test {
namespace {

using vask::ui::ePopoverUI;

// Holds the shared set-up for the popover tests: a resource folder with one small clip, and
// helpers for stepping frames and making texts. Tests about timing add rows and start the player,
// while tests about layout call a component's Activate directly, so no delay stands between the
// call and the check.
class PopoverTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    resources_ = folder_ + "/Resources";
    // This also makes the parent Animations folder, which the stream writing blink.json needs,
    // since a stream creates no folders.
    std::filesystem::create_directories(resources_ + "/Animations/blink");
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    // Zero means the picture was saved. A failed fatal assertion leaves SetUp at once, and the
    // test body is then not run.
    ASSERT_EQ(IMG_SavePNG(frame, (resources_ + "/Animations/blink/f.png").c_str()), 0);
    SDL_FreeSurface(frame);
    // A clip of 12 frames at 12 per second, 1 s, whose sound comes at 0.25 s.
    std::string frames;
    // The comma goes before every entry but the first, because JSON allows none after the last.
    // One picture serves all twelve frames.
    for (int i = 0; i < 12; ++i) frames += std::string(i ? ", " : "") + "\"Animations/blink/f.png\"";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the resource root is set and a test can load the clip. The end event sits at 1.0 s,
    // which is 12 frames divided by 12 per second.
    std::ofstream(resources_ + "/Animations/blink.json")
        << R"({"name": "blink", "frameRate": 12, "frames": [)" << frames << R"(], "events": [)"
        << R"({"time": 0.25, "function": "PlayEffectSound", "string": "efm_blink"},)"
        << R"({"time": 1.0, "function": "OnAnimationEnd"}]})";
    // Resources, clips and fonts are held in state shared by the process, so the root is pointed
    // at this test's folder and the other two are reset before the fonts are read.
    engine::Resources::SetRoot(resources_);
    vask::util::AnimationUtility::ResetForTests();
    engine::FontLibrary::ResetForTests();
    engine::FontLibrary::Get().LoadConfig(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json");
  }
  void TearDown() override {
    engine::Resources::ResetForTests();
    // One test adds an atlas to the shared sprite library, and this keeps its sprite from being
    // found by the next test.
    engine::SpriteLibrary::ResetForTests();
    engine::FontLibrary::ResetForTests();
    ChatTest::TearDown();
  }

  // Steps frames, letting the resource worker finish between them.
  static void StepLoading(double seconds) {
    // The small margin absorbs rounding in the repeated sum. Without it, a total landing a hair
    // below the target would run one frame too many.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) {
      // Waiting before each frame ties a finished load to a frame count instead of to the speed of
      // the worker thread, so the times in the tests hold on a slow machine too.
      engine::Resources::WaitForWorker();
      Frames(1);
    }
  }

  // Puts the text on a child object of its own, so its rectangle can be sized and placed apart
  // from the parent's. Wrapping is on because the layout tests measure how the height grows once
  // the width is used up.
  engine::Text* GiveText(engine::GameObject* parent, const char* name) {
    auto* text = engine::GameObject::Create(name, parent)->AddComponent<engine::Text>();
    text->SetFontName("NotoSansKR-Regular");
    text->SetFontSize(40);
    text->SetWrap(true);
    return text;
  }

  std::string resources_;
};

// Timeline: the monologue waits 0.2 s, shows, and holds for another 0.2 s, so it is still up at
// 0.3 s. The blank row begins near 0.4 s and is in its own 1 s delay at 0.6 s, when the second
// group of checks runs.
TEST_F(PopoverTest, AMonologueClosesWhenTheBlankRowAfterItStartsItsDelay) {
  Add(Row(10000100, NodeType::Monolog, {10000200}, 0.2f), "quiet thoughts");
  Add(Row(10000200, NodeType::Blank, {10000300}, 1.0f));
  Add(Row(10000300, NodeType::SystemMessage, {}, 0.0f), "after");
  auto* monolog = chat_->monologPopoverUIComponent;
  Start(10000100);
  Step(0.3);
  EXPECT_TRUE(monolog->IsShown());
  // The monologue row holds for its delay again once shown; the blank row then starts its own.
  Step(0.3);
  EXPECT_EQ(chat_->PopoverUI(), ePopoverUI::BLANK);
  EXPECT_FALSE(monolog->IsShown());
  EXPECT_FALSE(monolog->AnimationSequence().IsActive());
  // The message is not due until about 1.4 s, and neither the monologue nor the blank row is
  // listed among the shown ids.
  EXPECT_TRUE(Ids().empty());
}

TEST_F(PopoverTest, AMonologueWithoutThumbnailIsMiddleLeftWithoutPortrait) {
  auto* monolog = chat_->monologPopoverUIComponent;
  monolog->text = GiveText(monolog->Owner(), "Text");
  monolog->thumbnailImage = engine::GameObject::Create("Portrait", monolog->Owner())->AddComponent<engine::Image>();
  monolog->backgroundImageRectTransform = engine::GameObject::Create("Card", monolog->Owner());
  struct Case {
    int thumbnail;
    bool portraitShown;
    engine::Vector2 position;
    engine::TextAnchor alignment;
  };
  // Thumbnail 0 means no portrait: the text then sits at the centre position, aligned to the
  // middle left. With a portrait it moves to y 140 and is centred from the top.
  const Case cases[] = {{0, false, {0, 0}, engine::TextAnchor::MiddleLeft},
                        {7, true, {0, 140}, engine::TextAnchor::UpperCenter}};
  int id = 10000100;
  for (const Case& c : cases) {
    ChatData row = Row(id, NodeType::Monolog, {}, 0.0f);
    row.thumbnail = c.thumbnail;
    // The semicolon in the row's text marks a line break, which is why the shown text is compared
    // with a newline in its place.
    Add(row, "a line;and another");
    chat_->Initialize();
    monolog->Activate(id);
    // Adds the thumbnail number to any failure message below, which tells the two passes of the
    // loop apart.
    SCOPED_TRACE(c.thumbnail);
    EXPECT_TRUE(monolog->IsShown());
    EXPECT_EQ(monolog->thumbnailImage->Owner()->ActiveSelf(), c.portraitShown);
    EXPECT_EQ(monolog->text->Transform().AnchoredPosition(), c.position);
    EXPECT_EQ(monolog->text->Alignment(), c.alignment);
    EXPECT_EQ(monolog->text->GetText(), "a line\nand another");
    // The card is the default width plus padding and twice the text's height plus space and padding.
    const engine::Vector2 card = monolog->backgroundImageRectTransform->Transform().SizeDelta();
    EXPECT_FLOAT_EQ(card.x, monolog->defaultTextRectSize.x + monolog->contentPadding.x);
    // For example, a text 100 high with a space of 20 and padding of 40 would give a card 2 * 100
    // + 20 + 40 = 260 high.
    EXPECT_FLOAT_EQ(card.y, 2 * monolog->text->Transform().SizeDelta().y + monolog->contentSpace +
                                monolog->contentPadding.y);
    // The default height is a lower limit: a short text does not shrink the rectangle below it.
    EXPECT_GE(monolog->text->Transform().SizeDelta().y, monolog->defaultTextRectSize.y);
    // Each case gets a fresh id, so the second Activate cannot find the first case's row.
    ++id;
  }
}

// One loop lasts 1.5 s. The card peaks at 0.5 s and the portrait at 1.0 s, and their movements
// overlap: the portrait is already growing when the card is at its largest.
TEST_F(PopoverTest, TheMonologuePulseScalesTheCardThenThePortraitAndLoops) {
  auto* monolog = chat_->monologPopoverUIComponent;
  monolog->thumbnailImage = engine::GameObject::Create("Portrait", monolog->Owner())->AddComponent<engine::Image>();
  monolog->backgroundImageRectTransform = engine::GameObject::Create("Card", monolog->Owner());
  monolog->animationScaleFactor = 1.2f;
  ChatData row = Row(10000100, NodeType::Monolog, {}, 0.0f);
  // A thumbnail other than 0 is needed here, as the portrait is hidden without one.
  row.thumbnail = 3;
  Add(row, "pulse");
  chat_->Initialize();
  monolog->Activate(10000100);
  // The two lambdas read the scale anew at each call, so they follow the animation as the clock
  // steps.
  auto card = [&] { return monolog->backgroundImageRectTransform->Transform().LocalScale().x; };
  auto portrait = [&] { return monolog->thumbnailImage->Transform().LocalScale().x; };
  Step(0.5);
  EXPECT_NEAR(card(), 1.2f, 1e-3);
  EXPECT_GT(portrait(), 1.0f);
  EXPECT_LT(portrait(), 1.2f);
  Step(0.5);  // 1.0 s: the card is on its way back, the portrait at its largest
  EXPECT_LT(card(), 1.2f);
  EXPECT_NEAR(portrait(), 1.2f, 1e-3);
  Step(0.5);  // 1.5 s: one loop done, everything at rest and starting again
  // The tolerance is wider than at the peaks because a frame near the loop's end may already
  // belong to the start of the next loop.
  EXPECT_NEAR(card(), 1.0f, 0.02f);
  EXPECT_NEAR(portrait(), 1.0f, 0.02f);
  Step(0.5);
  // At 2.0 s the second loop is 0.5 s old, so the card must be back at its peak. This is what
  // shows that the sequence repeats.
  EXPECT_NEAR(card(), 1.2f, 1e-3);
  // A looping sequence has no end of its own, so closing the popover has to stop it.
  monolog->Inactivate();
  EXPECT_FALSE(monolog->AnimationSequence().IsActive());
}

TEST_F(PopoverTest, AFocusedRowWithoutParamKeepsThePreviousPortraitAndShortTextsHugTheirWidth) {
  auto* focused = chat_->focusedChatPopoverUIComponent;
  focused->profileImage = engine::GameObject::Create("Portrait", focused->Owner())->AddComponent<engine::Image>();
  focused->chatBackground = engine::GameObject::Create("Bubble", focused->Owner())->AddComponent<engine::Image>();
  focused->text = GiveText(focused->chatBackground->Owner(), "Text");
  focused->imageFixedHeight = 600;
  ::SourceList picture;
  // The table knows number 40, but no such picture exists in the test's resources, so the lookup
  // of the row succeeds and the load of its image fails.
  picture.Num = 40;
  picture.Image = "Images/portrait_a";
  Table::SourceList().Add(std::move(picture));
  // The sprite is 40 by 80, half as wide as it is high, which gives the expected portrait width
  // below.
  auto sprite = std::make_shared<engine::Sprite>(
      "portrait_a", SDL_CreateRGBSurfaceWithFormat(0, 40, 80, 32, SDL_PIXELFORMAT_ARGB8888));
  chat_->Initialize();

  ChatData first = Row(10000100, NodeType::NormalDialog_Focused, {}, 0.0f);
  // The portrait number travels as text in the row's Param command. The second row has no such
  // command and so names no portrait.
  SetSlot(first, 1, Command::Param, Parameter::None, "40");
  Add(first, "hi");
  ChatData second = Row(10000200, NodeType::NormalDialog_Focused, {}, 0.0f);
  // One unbroken word of 400 letters, far wider than the bubble, so the text has to break inside
  // the word.
  const std::string longText(400, 'w');
  Add(second, longText);

  engine::LogCapture log;
  focused->Activate(10000100, false);
  // The picture is not in the resources: the portrait is empty and the miss is named.
  EXPECT_TRUE(log.Contains("SourceList: 40 is null!!"));
  // Set by hand to stand for a portrait left by an earlier row. The second Activate must leave
  // this very sprite in place.
  focused->profileImage->SetSprite(sprite);
  const float shortWidth = focused->text->Transform().SizeDelta().x;
  EXPECT_LT(shortWidth, focused->textMaxWidth);
  EXPECT_FLOAT_EQ(focused->chatBackground->Transform().SizeDelta().x, shortWidth + focused->textPadding.x);

  focused->Activate(10000200, false);
  EXPECT_EQ(focused->profileImage->Sprite(), sprite);
  // The height is fixed at 600 and the width follows the sprite's proportions: 600 * 40 / 80 =
  // 300.
  EXPECT_EQ(focused->profileImage->Transform().SizeDelta(), engine::Vector2(300, 600));
  // A long text wraps at textMaxWidth.
  EXPECT_FLOAT_EQ(focused->text->Transform().SizeDelta().x, focused->textMaxWidth);
  // At a width of a million nothing wraps, so the preferred height is that of a single line. The
  // wrapped text must be more than two such lines high.
  EXPECT_GT(focused->text->Transform().SizeDelta().y, 2 * focused->text->PreferredHeight(1e6f));
  EXPECT_FLOAT_EQ(focused->chatBackground->Transform().SizeDelta().y,
                  focused->text->Transform().SizeDelta().y + focused->textPadding.y);

  ChatData bad = Row(10000300, NodeType::NormalDialog_Focused, {}, 0.0f);
  // A Param that is no number is reported with its raw text.
  SetSlot(bad, 1, Command::Param, Parameter::None, "x");
  Add(bad, "bad");
  focused->Activate(10000300, false);
  EXPECT_TRUE(log.Contains("check 18 : x !!"));
}

TEST_F(PopoverTest, AMissingForcedImageLogsAndPlayGoesOn) {
  Add(Row(10000100, NodeType::Image_ForcePopup, {10000200}, 0.2f), "Images/not_there");
  Add(Row(10000200, NodeType::SystemMessage, {}, 0.1f), "still here");
  engine::LogCapture log;
  Start(10000100);
  // Just past the row's 0.2 s delay, when the picture is first looked for.
  Step(0.25);
  EXPECT_TRUE(log.Contains("image is null : Images/not_there"));
  EXPECT_FALSE(chat_->imagePopoverUIComponent->IsShown());
  Step(1.0);
  // The row counts as played although its picture was missing, and its successor follows as usual.
  EXPECT_EQ(Ids(), (std::vector<int>{10000100, 10000200}));
}

TEST_F(PopoverTest, AForcedImageMissingRightAfterAShownOneClosesThePopover) {
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  // The sprite is named "there" inside the atlas "Images", which together make the path
  // "Images/there" used by the first row.
  engine::SpriteLibrary::Get().AddAtlas("Images").Add(std::make_shared<engine::Sprite>("there", pixels));
  Add(Row(10000100, NodeType::Image_ForcePopup, {10000200}, 0.2f), "Images/there");
  Add(Row(10000200, NodeType::Image_ForcePopup, {}, 0.2f), "Images/not_there");
  engine::LogCapture log;
  Start(10000100);
  Step(0.3);
  // Without this check the test could pass with a popover that never opened, since the later check
  // only wants it closed.
  ASSERT_TRUE(chat_->imagePopoverUIComponent->IsShown());
  // Steps one frame at a time and stops on the frame that logs the miss, so the popover is checked
  // right then and not some time later. The limit of 100 frames keeps a missing log line from
  // looping forever, and the assertion after the loop reports it.
  for (int frame = 0; frame < 100 && !log.Contains("image is null : Images/not_there"); ++frame) Frames(1);
  ASSERT_TRUE(log.Contains("image is null : Images/not_there"));
  // The second row's picture is missing: no popover, not the first picture's frame left empty.
  EXPECT_FALSE(chat_->imagePopoverUIComponent->IsShown());
  Step(1.0);
  EXPECT_EQ(Ids(), (std::vector<int>{10000100, 10000200}));
}

// The first clip starts after 0.5 s and runs for 1 s. The second row asks for a 3 s delay, which
// is dropped because it directly follows another animation.
TEST_F(PopoverTest, TwoAnimationRowsSkipTheSecondPreDelayAndTapsDoNotSkipThem) {
  auto* popover = chat_->animationPopoverUIComponent;
  popover->animator = popover->Owner()->AddComponent<engine::Animator>();
  Add(Row(10000100, NodeType::Animation, {10000200}, 0.5f), "blink");
  Add(Row(10000200, NodeType::Animation, {10000300}, 3.0f), "blink");
  Add(Row(10000300, NodeType::SystemMessage, {}, 0.0f), "after");
  Start(10000100);
  StepLoading(0.3);
  EXPECT_FALSE(popover->IsShown());
  StepLoading(0.4);
  ASSERT_TRUE(popover->IsShown());
  EXPECT_TRUE(popover->animator->IsPlaying());
  // Taps while the clip plays change nothing.
  for (int i = 0; i < 4; ++i) {
    Tap();
    StepLoading(0.1);
  }
  EXPECT_EQ(Ids(), (std::vector<int>{10000100}));
  // The first clip ends near 1.6 s; the second starts without its 3 s pre-delay.
  StepLoading(1.2);
  // About 2.3 s have passed. With its 3 s delay the second clip would not have begun before about
  // 4.6 s, so its playing now proves the skip.
  EXPECT_EQ(Ids(), (std::vector<int>{10000100, 10000200}));
  EXPECT_TRUE(popover->animator->IsPlaying());
  StepLoading(1.2);
  EXPECT_EQ(Ids(), (std::vector<int>{10000100, 10000200, 10000300}));
  // The slot is empty after each clip.
  EXPECT_EQ(popover->animator->OverrideController()->Clip(), nullptr);
}

TEST_F(PopoverTest, AnAnimationWhoseClipIsMissingLogsAndTheStoryGoesOn) {
  auto* popover = chat_->animationPopoverUIComponent;
  popover->animator = popover->Owner()->AddComponent<engine::Animator>();
  // The name matches no file in the resource folder, so the load ends with no clip. The row has to
  // finish by itself, as there is no clip to send the end event.
  Add(Row(10000100, NodeType::Animation, {10000200}, 0.0f), "no_such_clip");
  Add(Row(10000200, NodeType::SystemMessage, {}, 0.0f), "after");
  engine::LogCapture log;
  Start(10000100);
  StepLoading(0.5);
  EXPECT_TRUE(log.Contains("Animation clip is null : no_such_clip"));
  EXPECT_EQ(Ids(), (std::vector<int>{10000100, 10000200}));
}

TEST_F(PopoverTest, HistoryAnimationPlaysStopsAndRefusesAnEmptyName) {
  engine::GameObject* holder = engine::GameObject::Create("HistoryAnimation");
  auto* history = holder->AddComponent<vask::ui::HistoryAnimationUIComponent>();
  engine::GameObject* content = engine::GameObject::Create("Content", holder);
  history->contentImage = content->AddComponent<engine::Image>();
  history->animator = content->AddComponent<engine::Animator>();
  // The animator sits on the child and the history component on the parent. The relay's target
  // joins them, so events fired by the clip on the child reach the component.
  content->AddComponent<vask::ui::AnimationEventRelay>()->target = holder;
  // Comes after the fields are set, and hides the picture until something is played.
  history->Initialize();
  EXPECT_FALSE(content->ActiveSelf());

  engine::LogCapture log;
  // An empty name is turned down with a warning, not an error, and the picture stays hidden.
  history->Play("");
  StepLoading(0.2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Animation Name is Null !!"));
  EXPECT_FALSE(content->ActiveSelf());

  history->Play("blink");
  // 0.4 s lies between the clip's sound event at 0.25 s and its end at 1.0 s, so the effect is
  // known and the picture is still up.
  StepLoading(0.4);
  EXPECT_TRUE(content->ActiveSelf());
  EXPECT_TRUE(history->contentImage->PreserveAspect());
  EXPECT_EQ(history->currentPlayEffect, "efm_blink");
  // Stopping in mid-clip must hide the picture and empty the clip slot, as the end event will not
  // come to do it.
  history->Stop();
  EXPECT_FALSE(content->ActiveSelf());
  EXPECT_EQ(history->animator->OverrideController()->Clip(), nullptr);

  // Played to its end, the clip hides the picture itself.
  history->Play("blink");
  // Past the 1 s clip, the end event has done the same clean-up without a call to Stop. Playing
  // the same name again also shows that a stopped clip can be restarted.
  StepLoading(1.5);
  EXPECT_FALSE(content->ActiveSelf());
  EXPECT_EQ(history->animator->OverrideController()->Clip(), nullptr);
}

}  // namespace
}  // namespace chat_test
