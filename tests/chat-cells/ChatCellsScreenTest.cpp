// Every cell template loads and lays out, and a whole chat of every cell kind drawn by the headless renderer
// looks like a messenger; every template is drawn filled, page by page (the pictures land in
// <build>/test-output/chat-cells/ for a person to look at).
#include <filesystem>

#include "CellsFixture.h"
#include "chat/cells/AnimationCell.h"
#include "chat/cells/ImageCell.h"
#include "chat/cells/NormalDialogCell.h"
#include "chat/cells/SelectCell.h"
#include "chat/cells/ThumbnailCell.h"
#include "chat/cells/eChatCellViewPrefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/SceneLoader.h"

using namespace cells_test;

namespace {

using E = cells::eChatCellViewPrefab;

// The cell class each template is listed with, and a row kind it shows.
struct TemplateCase {
  E value;
  NodeType kind;
  bool (*isListed)(engine::GameObject*);
};

// A template matches through a base class too: the test below finds each of the cells as
// ChatCellView. The blank template is listed with that base, so its check passes for a derived
// cell as well.
template <class T>
bool Has(engine::GameObject* o) {
  return o->GetComponent<T>() != nullptr;
}

}  // namespace

class ChatCellsScreenTest : public CellsTest {};

TEST_F(ChatCellsScreenTest, EveryTemplateLoadsUnderItsNameAndLaysOutItsRow) {
  // A template that failed to load or repeated a name leaves the dictionary short, and the test
  // stops here instead of at a null template further down.
  ASSERT_EQ(prefabs_->m_ChatCellViewDic.size(), static_cast<size_t>(cells::kChatCellViewPrefabCount));
  engine::SpriteLibrary::Get().LoadAllAtlases();
  std::vector<TemplateCase> cases;
  cases.push_back({E::ChatCell_Blank, NodeType::Blank, Has<cells::ChatCellView>});
  // The ten families below each take three neighbouring values, so adding the side to the first
  // one gives the other two: Artifact_Center is 4, and side 2 makes it 6.
  for (int side = 0; side < 3; ++side) {
    const auto at = [side](E first) { return static_cast<E>(static_cast<int>(first) + side); };
    cases.push_back({at(E::ChatCell_Animation_Center), NodeType::Animation, Has<cells::AnimationCell>});
    cases.push_back({at(E::ChatCell_Artifact_Center), NodeType::Artifact, Has<cells::ImageCell>});
    cases.push_back({at(E::ChatCell_Image_Center), NodeType::Image, Has<cells::ImageCell>});
    cases.push_back({at(E::ChatCell_Thumbnail_Center), NodeType::NormalDialog, Has<cells::ThumbnailCell>});
    cases.push_back({at(E::ChatCell_MonologDialog_Center), NodeType::Monolog, Has<cells::NormalDialogCell>});
    cases.push_back({at(E::ChatCell_NormalDialog_Center), NodeType::NormalDialog, Has<cells::NormalDialogCell>});
    cases.push_back({at(E::ChatCell_Select_1_Center), NodeType::Select1, Has<cells::SelectCell>});
    cases.push_back({at(E::ChatCell_Select_2_Center), NodeType::Select, Has<cells::SelectCell>});
    cases.push_back({at(E::ChatCell_Select_3_Center), NodeType::Select3, Has<cells::SelectCell>});
    cases.push_back({at(E::ChatCell_Select_4_Center), NodeType::Select4, Has<cells::SelectCell>});
  }
  cases.push_back({E::ChatCell_SystemMessage_1, NodeType::SystemMessage, Has<cells::NormalDialogCell>});
  cases.push_back({E::ChatCell_SystemMessage_2, NodeType::SystemMessage2, Has<cells::NormalDialogCell>});
  cases.push_back({E::ChatCell_Space, NodeType::Space, Has<cells::SpaceCell>});
  // One blank, ten families of three, two system messages and one space make 34. A template added
  // to the enumeration without a case here stops the test.
  ASSERT_EQ(cases.size(), static_cast<size_t>(cells::kChatCellViewPrefabCount));

  int id = 10000100;
  for (const TemplateCase& c : cases) {
    const std::string_view name = cells::ChatCellViewPrefabName(c.value);
    SCOPED_TRACE(std::string(name));
    // For values 1 to 30 the remainder undoes the sum above: value 5 gives (5 - 1) % 3 = 1. From
    // 31 on the templates have no sides and the row sits at 0.
    const int side = static_cast<int>(c.value) >= 31 ? 0 : (static_cast<int>(c.value) - 1) % 3;
    const char* text = vask::chat::ChatScript::IsChoice(c.kind) ? "one/two/three/four" : "img_mailboxes";
    if (c.kind == NodeType::NormalDialog || c.kind == NodeType::Monolog || c.kind == NodeType::SystemMessage ||
        c.kind == NodeType::SystemMessage2)
      text = "A line to measure";
    if (c.kind == NodeType::Space) text = "space_stars";
    Add(Spoken(id, c.kind, side, 1, 1), text);

    const engine::SceneTemplate* tmpl = prefabs_->GetChatCellView(chat_, static_cast<int>(c.value), 0);
    ASSERT_NE(tmpl, nullptr);
    const engine::SceneLoadResult built = tmpl->Build(list_->Owner());
    ASSERT_NE(built.root, nullptr) << built.error;
    EXPECT_EQ(built.root->Name(), name);
    EXPECT_TRUE(c.isListed(built.root));
    auto* cell = built.root->GetComponent<cells::ChatCellView>();
    ASSERT_NE(cell, nullptr);
    cell->Initialize(chat_);
    // Neither 0 nor a valid height, so a SetData() that does not write its output fails whichever
    // height check applies.
    float height = -1;
    cell->SetData(id, height);
    EXPECT_EQ(cell->id, id);
    // A blank row takes no space and an animation row reports none for its clip. Name cells (10 to
    // 12) have a fixed height. The others are measured from their content, so only a lower bound
    // is asked of them.
    if (c.value == E::ChatCell_Blank || c.kind == NodeType::Animation)
      EXPECT_EQ(height, 0.0f);
    else if (static_cast<int>(c.value) >= 10 && static_cast<int>(c.value) <= 12)
      EXPECT_EQ(height, 100.0f);
    else
      EXPECT_GT(height, 60.0f);
    id += 10;
  }
}

// The chat tab as the game shows it: the story's dimmed picture behind a list of every kind of cell.
class ChatPicture : public CellsTest {
 protected:
  void SetUp() override {
    CellsTest::SetUp();
    engine::WindowOptions options;
    options.headless = true;
    options.width = 1080;
    options.height = 1920;
    ASSERT_TRUE(window_.Open(options));
    // The story's own pictures in place of the fixture's made-up faces.
    engine::SpriteLibrary::ResetForTests();
    engine::SpriteLibrary::Get().LoadAllAtlases();
    // The sample story's people, as portraits 11 and 12.
    const char* faces[] = {"Thumbnail/portrait_mina", "Thumbnail/portrait_gu"};
    for (int i = 0; i < 2; ++i) {
      ::SourceList picture;
      picture.Num = 11 + i;
      picture.Image = faces[i];
      Table::SourceList().Add(std::move(picture));
    }
  }
  void TearDown() override {
    CellsTest::TearDown();
    window_.Close();
  }

  // Draws the current state itself, so a ReadPixels() right after it sees the same frame as the
  // file. The save is checked without stopping, as a fatal check cannot be used in a function that
  // returns a value.
  std::string Shot(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(TL_BUILD_DIR) / "test-output" / "chat-cells";
    std::filesystem::create_directories(folder);
    renderer_.DrawFrame(window_);
    const std::string path = (folder / name).string();
    EXPECT_TRUE(window_.SavePng(path));
    return path;
  }

  engine::Window window_;
  engine::UIRenderer renderer_;
};

TEST_F(ChatPicture, AChatOfEveryCellKind) {
  // The chat as tall as the game's tab between its bars, the picture behind it at 60 % brightness.
  engine::GameObject* back = engine::GameObject::Create("Background", root_);
  back->Transform().SetAnchors({0, 0}, {1, 1});
  back->Transform().SetSizeDelta({0, 0});
  auto* picture = back->AddComponent<engine::Image>();
  picture->SetSpriteName("wall_mina");
  picture->SetColor(engine::Color{0.6f, 0.6f, 0.6f, 1.0f});
  back->SetAsFirstSibling();
  root_->AddComponent<engine::Mask>()->SetShowMaskGraphic(false);
  root_->Transform().SetSizeDelta({1080, 1590});
  root_->GetComponent<engine::Image>()->SetColor(engine::Color{0, 0, 0, 0});
  list_->SetSpacing(24);

  AddSetting(1, "TICKET_COST_BASIC", 2);
  CoreSystem::Setting::Instance().Init();

  constexpr int k = 50000100;
  ChatData choice = Spoken(k + 110, NodeType::Select3, 2, 0, 0);
  // One cost for each option in order: the second reply costs 2 and the others nothing.
  choice.value1 = "0,2,0";
  Play({{Spoken(k, NodeType::SystemMessage, 0, 0, 0), "Chapter 5 — The lamp room"},
        {Spoken(k + 10, NodeType::NormalDialog, 1, 11, 1), "Are you still awake? The hallway light keeps flickering."},
        {Spoken(k + 20, NodeType::NormalDialog, 1, 11, 1), "It blinks in threes;like someone is counting."},
        {Spoken(k + 30, NodeType::NormalDialog, 2, 0, 0), "I see it too. Give me a minute."},
        {Spoken(k + 40, NodeType::Image, 1, 12, 2), "img_hallway_flicker"},
        {Spoken(k + 50, NodeType::NormalDialog, 1, 12, 2), "Taken just now from the stairs."},
        {Spoken(k + 60, NodeType::SystemMessage2, 0, 0, 0), "Gu has left the chat"},
        {Spoken(k + 70, NodeType::Artifact, 1, 11, 1), "art_brass_key"},
        {Spoken(k + 80, NodeType::NormalDialog, 0, 0, 0), "Somewhere below, a door closes."},
        {Spoken(k + 90, NodeType::Space, 0, 0, 0), "space_stars"},
        {Spoken(k + 100, NodeType::AchievementImg, 0, 0, 0), "ach_first_night"},
        {choice, "Go down to the basement/Call <i>Gu</i> back/Wait for the morning"}},
       3.0);
  // Twelve rows and three name cells: one before the first line of portrait 11, one before the
  // picture sent by portrait 12, and one where 11 returns with the artifact. Rows without a
  // portrait add none.
  ASSERT_EQ(chat_->SaveChatDataList().size(), 15u);
  Frames(2);
  Shot("chat-end.png");

  // The top of the conversation.
  list_->SetScrollPosition(0);
  Frames(2);
  const std::string top = Shot("chat-top.png");
  SDL_Surface* s = window_.ReadPixels();
  ASSERT_NE(s, nullptr);
  // The first left bubble (#F4F6FB) below Mina's name cell, in canvas pixels = window pixels here.
  const engine::Rect bubble = CellAt<cells::NormalDialogCell>(2)->imageTransform->Transform().CanvasRect();
  // Samples the bubble 20 pixels from its left edge at half its height. Entry 0 is the chapter
  // line and entry 1 the name cell, which makes entry 2 the bubble.
  const int x = static_cast<int>(bubble.x + 20), y = static_cast<int>(bubble.y + bubble.height / 2);
  const uint32_t px = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
  // Red sits in bits 16 to 23 and blue in the lowest eight. The tolerance of 6 allows for small
  // differences in rendering.
  EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), 0xF4, 6);
  EXPECT_NEAR(static_cast<int>(px & 0xFF), 0xFB, 6);
  SDL_FreeSurface(s);
}

TEST_F(ChatPicture, EveryTemplateFilledAndStackedPageByPage) {
  engine::GameObject* column = engine::GameObject::Create("Column");
  column->Transform().SetAnchors({0, 0}, {1, 0});
  column->Transform().SetPivot({0, 0});
  column->Transform().SetSizeDelta({0, 0});
  root_->SetActive(false);
  AddSetting(1, "TICKET_COST_BASIC", 2);
  CoreSystem::Setting::Instance().Init();
  // No row is started in this test, so the current row number, which Start() sets in the other
  // tests, is set by hand.
  chat_test::DataManager::SetId(50000100);

  float y = 20;
  int id = 50000100;
  for (int value = 0; value < cells::kChatCellViewPrefabCount; ++value) {
    // The sides repeat from value 1 on: 1 gives 0 and 5 gives 1. Adding 2 rather than subtracting
    // 1 keeps the result from going negative at value 0.
    const int side = value >= 31 ? 0 : (value + 2) % 3;
    NodeType kind = NodeType::NormalDialog;
    std::string text = std::string(cells::ChatCellViewPrefabName(value)) + ": a line of the right length to wrap";
    if (value >= 1 && value <= 3) kind = NodeType::Animation, text = "anim_tape_reel";
    if (value >= 4 && value <= 6) kind = NodeType::Artifact, text = "art_brass_key";
    if (value >= 7 && value <= 9) kind = NodeType::Image, text = "img_mailboxes";
    if (value >= 19 && value <= 30) {
      kind = value < 22 ? NodeType::Select1 : value < 25 ? NodeType::Select : value < 28 ? NodeType::Select3
                                                                                        : NodeType::Select4;
      text = "First reply/Second <i>reply</i>/Third/Fourth";
    }
    if (value == 33) kind = NodeType::Space, text = "space_dawn";
    ChatData row = Spoken(id, kind, side, 11 + value % 2, 1 + value % 2);
    row.value1 = "0,2,0,2";
    Add(row, text);
    engine::GameObject* object = prefabs_->GetChatCellView(chat_, value, 0)->Instantiate(column);
    ASSERT_NE(object, nullptr) << value;
    auto* cell = object->GetComponent<cells::ChatCellView>();
    cell->Initialize(chat_);
    float height = 0;
    cell->SetData(id, height);
    // SetData() reports height 0 for an animation, so the test starts the clip itself and reserves
    // 424 for it; otherwise the next cell would be placed over it.
    if (auto* animation = dynamic_cast<cells::AnimationCell*>(cell)) {
      animation->PlayAnimation("");
      height = 424;
    }
    object->Transform().SetAnchoredPosition({0, y});
    object->Transform().SetSizeDelta({0, height});
    y += height + 24;
    id += 10;
  }
  // Clips are loaded by a worker. Each round lets the worker finish and then runs a frame to take
  // up what it loaded; ten rounds leave room for loads that need more than one.
  for (int i = 0; i < 10; ++i) {
    engine::Resources::WaitForWorker();
    Frames(1);
  }
  // Page by page down the column.
  int page = 0;
  // Pages advance by 1800 in a window 1920 high, so the last 120 of a page are repeated at the top
  // of the next.
  for (float top = 0; top < y; top += 1800, ++page) {
    column->Transform().SetAnchoredPosition({0, -top});
    Frames(1);
    Shot("templates-" + std::to_string(page) + ".png");
    // Every page shows cells: a good share of it is not the bare background.
    SDL_Surface* s = window_.ReadPixels();
    ASSERT_NE(s, nullptr);
    const uint32_t background = static_cast<uint32_t*>(s->pixels)[0];
    int drawn = 0;
    for (int py = 0; py < s->h; py += 8)
      for (int px = 0; px < s->w; px += 8)
        drawn += static_cast<uint32_t*>(s->pixels)[py * (s->pitch / 4) + px] != background;
    // One pixel in eight both ways gives 135 × 240 = 32400 samples, and more than a twentieth of
    // them, 1620, must differ from the top left pixel.
    EXPECT_GT(drawn, (s->w / 8) * (s->h / 8) / 20) << "page " << page;
    SDL_FreeSurface(s);
  }
  // Four pages or more mean that the column is taller than 5400; cells that collapsed to nothing
  // would end it sooner.
  EXPECT_GT(page, 3);
}
