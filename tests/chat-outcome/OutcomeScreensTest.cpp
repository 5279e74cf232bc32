// Every popover and outcome template of the game loads with its references bound and is drawn by the
// headless renderer with the sample story's art (the pictures land in <build>/test-output/chat-outcome/
// for a person to look at).
#include <filesystem>

#include "../chat/ChatFixture.h"
#include "chat/outcome/CreditUIComponent.h"
#include "chat/outcome/DeathUIComponent.h"
#include "chat/outcome/Dream2UIComponent.h"
#include "chat/outcome/EndUIComponent.h"
#include "chat/outcome/EndingCreditUIComponent.h"
#include "chat/outcome/PrologueUIComponent.h"
#include "data/DataBaseManager.h"
#include "data/rows/Credit.h"
#include "data/rows/Prologue.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"

namespace chat_test {
namespace {

// Adds to the chat fixture what real templates need: the built resources, fonts, atlases, a
// headless window and table rows for the sample story. Tests build a template, step the clock,
// check it and save a picture.
class OutcomeScreensTest : public ChatTest {
 protected:
  // The resource root, the fonts and an emptied sprite library are in place before the chat
  // fixture is set up, and the window is open before the atlases load. The rows come last and link
  // to each other by number.
  void SetUp() override {
    engine::Resources::SetRoot(TL_BUILD_DIR "/Resources");
    engine::FontLibrary::ResetForTests();
    engine::FontLibrary::Get().LoadConfig(TL_BUILD_DIR "/Resources/Fonts/fonts.json");
    engine::SpriteLibrary::ResetForTests();
    ChatTest::SetUp();
    engine::WindowOptions options;
    options.headless = true;
    // The portrait size that the expected picture sizes below are measured against, such as 1080 ×
    // 1920 for the prologue.
    options.width = 1080;
    options.height = 1920;
    ASSERT_TRUE(window_.Open(options));
    engine::SpriteLibrary::Get().LoadAllAtlases();
    engine::GameObject::Create("Database")->AddComponent<DataBaseManager>();
    // The sample story's outcome rows, pictures and texts.
    const std::pair<int, const char*> pictures[] = {
        {501, "Images/end_house_lit"}, {502, "Images/end_lights_out"}, {503, "Images/death_stairwell"},
        {504, "Images/interlude_ten_years"}, {601, "Images/key_art"}, {301, "Thumbnail/portrait_mina"}};
    // Other rows refer to these numbers: 501, 503 and 504 are image codes of the endings below,
    // 601 is the prologue's, and 301 is the portrait in the popover test.
    for (const auto& [id, image] : pictures) {
      ::SourceList row;
      row.Num = id;
      row.Image = image;
      Table::SourceList().Add(std::move(row));
    }
    // Each subtitle is the number of a Language row and each image that of a SourceList row:
    // ending 8001 takes text 8101 and picture 501.
    const struct { int num, subtitle, image, reset; } ends[] = {
        {8001, 8101, 501, 10000100}, {8003, 8103, 503, 40000190}, {8004, 8104, 504, 50000390}};
    for (const auto& e : ends) {
      ::End row;
      row.num = e.num;
      row.subtitleCode = e.subtitle;
      row.imageCode = e.image;
      row.resetID = e.reset;
      Table::End().Add(std::move(row));
    }
    const std::pair<int, const char*> texts[] = {
        {0, "Tap to continue"},
        {16, "Credits"},
        {64, "Thank you for staying with Threadlight House to the end"},
        {69, "From the beginning"},
        {8003, "The Stairwell"},
        {8101, "Ending · The Light Stays On\n\nMrs. Seol's voice finished its last broadcast, and the hallway "
               "lamp of Threadlight House still blinks at 2:17 tonight."},
        {8103, "The rotten board gave way beneath me.\nThe last thing I saw in the dark was the blinking lamp."},
        {8104, "Ten years ago, the same lamp blinked for someone else."},
        {9601, "Threadlight House"},
        {9602, "At 2:17 a.m., the light starts talking"},
        {10735, "From the last night"},
        {10736, "The lit-house route"},
        {10737, "The lights-out route"}};
    // A text is found by its number. 8003 is both an End row and a text, which is how the death
    // card gets its title, while its subtitle goes through the subtitle code 8103.
    for (const auto& [id, text] : texts) {
      ::Language row;
      row.num = id;
      row.eng = text;
      Table::Language().Add(std::move(row));
    }
    ::Prologue prologue;
    // Title and subtitle are separate texts here, but the card puts both into its one title text.
    prologue.num = 1;
    prologue.titleCode = 9601;
    prologue.subtitleCode = 9602;
    prologue.imageCode = 601;
    Table::Prologue().Add(std::move(prologue));
    const char* credits[] = {"<b>Threadlight</b>", "Story — The Threadlight team", "Art — The Threadlight team",
                             "Music — The Threadlight team", "Thank you for playing"};
    for (int i = 0; i < 5; ++i) {
      ::Credit line;
      line.num = i + 1;
      line.type = i == 0 ? 0 : 1;
      line.content = credits[i];
      Table::Credit().Add(std::move(line));
    }
  }
  // Undoes the setup from the inside out: the chat fixture first, then the window, then the
  // libraries. These libraries are shared by the whole process, so without the resets the next
  // test would start with this one's fonts, sprites and root.
  void TearDown() override {
    ChatTest::TearDown();
    window_.Close();
    engine::SpriteLibrary::ResetForTests();
    engine::FontLibrary::ResetForTests();
    engine::Resources::ResetForTests();
  }

  // Loads a template and returns the component on its root, or null after recording a failure. The
  // ASSERT macros need a function that returns void, so EXPECT is used here and callers must check
  // the pointer themselves before using it.
  template <class T>
  T* Build(const char* path, engine::GameObject* parent = nullptr) {
    const engine::SceneLoadResult built = engine::LoadScene(path, parent);
    EXPECT_NE(built.root, nullptr) << built.error;
    if (!built.root) return nullptr;
    T* component = built.root->GetComponent<T>();
    EXPECT_NE(component, nullptr) << path;
    return component;
  }

  // Draws the current state once and saves it under the build folder, replacing the picture of an
  // earlier run. The test checks that the file was written; what it looks like is left to a
  // person.
  void Shot(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(TL_BUILD_DIR) / "test-output" / "chat-outcome";
    std::filesystem::create_directories(folder);
    renderer_.DrawFrame(window_);
    EXPECT_TRUE(window_.SavePng((folder / name).string()));
  }

  engine::Window window_;
  engine::UIRenderer renderer_;
};

// Each card but the last is switched off after its shot, so that the next picture shows one card
// alone.
TEST_F(OutcomeScreensTest, TheCardsShowTheirPicturesAndTexts) {
  auto* end = Build<vask::ui::EndUIComponent>("Prefabs/Outcome/EndCard");
  ASSERT_TRUE(end && end->endImage && end->contentText && end->continueText);
  end->Initialize();
  end->Show(8001, Parameter::End, nullptr);
  // Long enough for the card to start taking taps. No TransitionComponent is created in this
  // fixture, and the card is up well before the 3 s that the faded ending in OutcomeTest needs.
  Step(2.2);
  ASSERT_TRUE(end->interactable);
  EXPECT_EQ(end->endImage->Transform().SizeDelta(), engine::Vector2(912, 912));
  EXPECT_NE(end->endImage->Sprite(), nullptr);
  EXPECT_TRUE(end->continueText->Owner()->ActiveInHierarchy());
  Shot("end_card.png");
  end->Owner()->SetActive(false);

  auto* death = Build<vask::ui::DeathUIComponent>("Prefabs/Outcome/DeathCard");
  ASSERT_TRUE(death && death->titleText && death->subtitleText);
  death->Initialize();
  // Both calls are needed and in this order, the same one in which OutcomeTest opens its death
  // card.
  death->InitUI(8003);
  death->LazyInitUI();
  Step(2.2);
  EXPECT_EQ(death->titleText->GetText(), "The Stairwell");
  EXPECT_TRUE(death->interactable);
  Shot("death_card.png");
  death->Owner()->SetActive(false);

  auto* interlude = Build<vask::ui::Dream2UIComponent>("Prefabs/Outcome/Dream2Card");
  ASSERT_TRUE(interlude && interlude->endImage);
  interlude->Initialize();
  interlude->Show(8004, Parameter::Dream2, nullptr);
  // Two frames are enough, since the interlude opens without a fade or a delay.
  Frames(2);
  EXPECT_EQ(interlude->endImage->Transform().SizeDelta(), engine::Vector2(1080, 1080));
  Shot("interlude_card.png");
  interlude->Owner()->SetActive(false);

  auto* prologue = Build<vask::ui::PrologueUIComponent>("Prefabs/Outcome/PrologueCard");
  ASSERT_TRUE(prologue && prologue->image && prologue->titleText);
  prologue->Initialize();
  bool tapped = false;
  prologue->Show(1, [&] { tapped = true; });
  Step(2.2);
  // key_art is 1080 × 1920: it covers the card exactly.
  EXPECT_EQ(prologue->image->Transform().SizeDelta(), engine::Vector2(1080, 1920));
  // The title comes first at size 42, then the subtitle on a line of its own at size 80.
  EXPECT_EQ(prologue->titleText->GetText(),
            "<size=42>Threadlight House</size>\n<size=80>At 2:17 a.m., the light starts talking</size>");
  // Taken before the tap, so the picture shows the card while it still waits.
  Shot("prologue_card.png");
  engine::PointerEventData tap;
  prologue->OnPointerClick(tap);
  EXPECT_TRUE(tapped);
}

// Follows the credits built from the template through the roll to the list, with one of the two
// endings already reached.
TEST_F(OutcomeScreensTest, TheEndingCreditsRollThenListTheEndings) {
  auto* credits = Build<vask::ui::EndingCreditUIComponent>("Prefabs/Outcome/EndingCredit");
  ASSERT_TRUE(credits && credits->scrollRect && credits->developerListText && credits->restartButton);
  ASSERT_EQ(credits->info.size(), 2u);
  credits->Initialize();
  ASSERT_NE(credits->defaultContentSprite, nullptr);
  // Marks the route of the first ending as reached before the credits start, so the list can show
  // its picture. The second stays locked and shows the default one.
  DataManager::SetHistoryState(5008, true);
  credits->Show();
  // 1 s of fade out, 1 s of fade in and 12 s of the 30 s roll. The position runs from 1 down to 0,
  // so 12 / 30 leaves it near 0.6, between the two bounds below.
  Step(1.0 + 1.0 + 12.0);
  // The text starts and ends a screen's height away.
  engine::Text* roll = credits->developerListText;
  EXPECT_FLOAT_EQ(roll->Transform().SizeDelta().y, roll->PreferredHeight(roll->Transform().Size().x) + 2 * 1920);
  EXPECT_LT(credits->scrollRect->VerticalNormalizedPosition(), 0.7f);
  EXPECT_GT(credits->scrollRect->VerticalNormalizedPosition(), 0.5f);
  Shot("ending_credits_roll.png");
  // 12 + 18 completes the 30 s roll; the last 1.1 s covers the fade that brings up the list.
  Step(18.0 + 1.1);
  ASSERT_TRUE(credits->ListShown());
  EXPECT_EQ(credits->info[0]->target->Sprite(), credits->info[0]->sprite);
  EXPECT_EQ(credits->info[1]->target->Sprite(), credits->defaultContentSprite);
  // The button's label is text 69 of the rows above.
  EXPECT_EQ(credits->restartButton->GetComponentInChildren<engine::Text>()->GetText(), "From the beginning");
  Shot("ending_credits_list.png");
}

TEST_F(OutcomeScreensTest, TheCreditsPanel) {
  auto* panel = Build<vask::ui::CreditUIComponent>("Prefabs/Outcome/Credit");
  ASSERT_TRUE(panel && panel->titleText && panel->contentText);
  panel->OnVisibilityChanged(true);
  // Outlasts the slide, which leaves the panel at its resting place of (0, 0).
  Step(0.4);
  EXPECT_EQ(panel->Transform().AnchoredPosition(), engine::Vector2(0, 0));
  // The content is put together from the Credit rows, so finding a word of theirs shows that the
  // table was read.
  EXPECT_NE(panel->contentText->GetText().find("Threadlight"), std::string::npos);
  Shot("credits_panel.png");
  // Its close control slides it away as the back key does.
  ASSERT_NE(panel->closeButton, nullptr);
  panel->closeButton->Press();
  // The panel counts as hidden as soon as it is told to close, but its object stays active until
  // the slide has ended.
  EXPECT_FALSE(panel->m_IsVisible);
  Step(0.4);
  EXPECT_FALSE(panel->Owner()->ActiveSelf());
}

TEST_F(OutcomeScreensTest, ThePopoversOverTheChat) {
  // The chat's own popovers give way to the game's templates.
  for (auto* popover : std::vector<vask::ui::PopoverUIComponent*>{
           chat_->focusedChatPopoverUIComponent, chat_->animationPopoverUIComponent,
           chat_->imagePopoverUIComponent, chat_->monologPopoverUIComponent})
    engine::Destroy(popover->Owner());
  root_->Transform().SetSizeDelta({1080, 1920});
  root_->GetComponent<engine::Image>()->SetSpriteName("Atlas/Images/bg_hallway_night");
  root_->GetComponent<engine::Image>()->SetColor(engine::Color{0.6f, 0.6f, 0.6f, 1.0f});
  // The templates are built under the chat's root and stored in the same fields, replacing the
  // pointers to the popovers destroyed above.
  chat_->focusedChatPopoverUIComponent = Build<vask::ui::FocusedChatPopoverUIComponent>("Prefabs/Popovers/Focused", root_);
  chat_->monologPopoverUIComponent = Build<vask::ui::MonologPopoverUIComponent>("Prefabs/Popovers/Monolog", root_);
  chat_->imagePopoverUIComponent = Build<vask::ui::ImagePopoverUIComponent>("Prefabs/Popovers/Image", root_);
  chat_->animationPopoverUIComponent = Build<vask::ui::AnimationPopoverUIComponent>("Prefabs/Popovers/Animation", root_);
  ASSERT_TRUE(chat_->focusedChatPopoverUIComponent && chat_->monologPopoverUIComponent &&
              chat_->imagePopoverUIComponent && chat_->animationPopoverUIComponent);
  // Runs once all four fields point to the new popovers, so the chat sets up these and not the
  // destroyed ones.
  chat_->Initialize();

  // One row for each popover. The focused one names its portrait through the parameter in slot 1,
  // the monologue through its thumbnail field, and both lead to picture 301. The image and
  // animation rows carry the resource's name as their text.
  ChatData focused = Row(10000100, NodeType::NormalDialog_Focused, {}, 0.0f);
  SetSlot(focused, 1, Command::Param, Parameter::None, "301");
  Add(focused, "Did you see it? The lamp on the third floor blinked three times.");
  ChatData monolog = Row(10000200, NodeType::Monolog, {}, 0.0f);
  monolog.thumbnail = 301;
  Add(monolog, "Three blinks again.;Someone is counting, and it is not me.");
  Add(Row(10000300, NodeType::Image_ForcePopup, {}, 0.0f), "Images/img_rooftop_lamp");
  Add(Row(10000400, NodeType::Animation, {}, 0.0f), "anim_lamp_morse");

  chat_->SetPopoverUIComponent(vask::ui::ePopoverUI::focusedChatPopoverUIComponent, 10000100, false, true);
  Frames(2);
  EXPECT_NE(chat_->focusedChatPopoverUIComponent->profileImage->Sprite(), nullptr);
  // The text box may shrink to a short line but must not grow wider than 720.
  EXPECT_LE(chat_->focusedChatPopoverUIComponent->text->Transform().SizeDelta().x, 720.0f);
  Shot("popover_focused.png");
  chat_->SetPopoverUIComponent(vask::ui::ePopoverUI::monologPopoverUIComponent, 10000200, false, true);
  Frames(2);
  // Showing one popover hides the one before it, so each shot holds a single popover.
  EXPECT_FALSE(chat_->focusedChatPopoverUIComponent->IsShown());
  Shot("popover_monolog.png");
  chat_->SetPopoverUIComponent(vask::ui::ePopoverUI::imagePopoverUIComponent, 10000300, false, true);
  Frames(2);
  ASSERT_TRUE(chat_->imagePopoverUIComponent->IsShown());
  // The picture fills the width of 1080 and keeps its shape, which at 2 : 3 gives a height of
  // 1620.
  EXPECT_EQ(chat_->imagePopoverUIComponent->contentImage->Transform().SizeDelta(), engine::Vector2(1080, 1620));
  Shot("popover_image.png");
  chat_->SetPopoverUIComponent(vask::ui::ePopoverUI::animationPopoverUIComponent, 10000400, false, true);
  // The animation's resources are loaded by a worker. Each round waits for it and then runs a
  // frame, so that finished work can be taken up and any further load it leads to gets its turn as
  // well.
  for (int i = 0; i < 60; ++i) {
    engine::Resources::WaitForWorker();
    Frames(1);
  }
  ASSERT_TRUE(chat_->animationPopoverUIComponent->IsShown());
  EXPECT_TRUE(chat_->animationPopoverUIComponent->animator->IsPlaying());
  Shot("popover_animation.png");
}

}  // namespace
}  // namespace chat_test
