// The chat player as the chat list's data source with the real cell templates: which cell an entry gets,
// the heights the cells write back, the name cell above a speaker's first line; and a picture of the chat.
#include <filesystem>

#include "ChatFixture.h"
#include "chat/ChatComponents.h"
#include "chat/cells/ChatCellView.h"
#include "chat/cells/NormalDialogCell.h"
#include "chat/cells/SelectCell.h"
#include "chat/cells/ThumbnailCell.h"
#include "core/PrefabManager.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRenderer.h"

using namespace chat_test;
namespace cells = vask::UIExtension::ChatUIComponentExtension;

namespace {

// Builds a full chat with fonts, sprites, prefabs and background on top of the base fixture's
// screen, then plays a short conversation through it. Script rows go into the tables, the player
// turns them into transcript entries as the clock is stepped, and the list asks for cells that
// write their heights back into those entries. The font and sprite libraries are process-wide, so
// they are reset before loading and again at the end. The row helpers tie a speaker number to its
// portrait and name.
class ChatListTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    engine::Resources::SetRoot(std::string(TL_BUILD_DIR) + "/Resources");
    engine::FontLibrary::ResetForTests();
    engine::FontLibrary::Get().LoadConfig(std::string(TL_BUILD_DIR) + "/Resources/Fonts/fonts.json");
    engine::SpriteLibrary::ResetForTests();
    engine::SpriteLibrary::Get().LoadAllAtlases();
    vask::ui::RegisterChatComponents();
    engine::GameObject::Create("Prefabs")->AddComponent<PrefabManager>()->Load();
    // The test looks up active cells 0 and 7 together, so the whole conversation has to fit in the
    // view at once.
    root_->Transform().SetSizeDelta({1080, 1920});
    background_ = engine::GameObject::Create("Background", root_);
    background_->Transform().SetAnchors({0, 0}, {1, 1});
    background_->SetAsFirstSibling();
    chat_->backgroundImage = background_->AddComponent<engine::Image>();

    AddSource(1, "Thumbnail/portrait_mina");
    AddSource(2, "Thumbnail/portrait_jae");
    AddName(501, "Mina");
    AddName(502, "Jaeho");
  }

  static void AddSource(int id, const char* image) {
    ::SourceList row;
    row.Num = id;
    row.Image = image;
    Table::SourceList().Add(std::move(row));
  }
  static void AddName(int id, const char* name) {
    Language row;
    row.num = id;
    row.eng = name;
    Table::Language().Add(std::move(row));
  }
  static ChatData Said(int id, int position, int speaker, std::vector<uint32_t> next, NodeType kind) {
    ChatData row = Row(id, kind, std::move(next), 0.2f);
    row.position = position;
    row.thumbnail = speaker;
    // Speaker 1 gives thumbnail 1 and name 501, which is Mina; speaker 2 gives 2 and 502. Speaker
    // 0 leaves both at 0, so such a row has no name to show.
    row.nameCode = speaker ? 500 + speaker : 0;
    return row;
  }

  void TearDown() override {
    ChatTest::TearDown();
    engine::FontLibrary::ResetForTests();
    engine::SpriteLibrary::ResetForTests();
  }

  engine::GameObject* background_ = nullptr;
};

TEST_F(ChatListTest, EntriesGetTheirCellsAndTheMeasuredHeights) {
  Add(Said(10000100, 1, 1, {10000110}, NodeType::NormalDialog), "omg a new neighbour!!");
  Add(Said(10000110, 1, 1, {10000120}, NodeType::NormalDialog), "the lamp in 302 is on again;at 3 am");
  Add(Said(10000120, 2, 0, {10000130}, NodeType::NormalDialog), "who lives there?");
  Add(Said(10000130, 0, 0, {10000140}, NodeType::SystemMessage), "Jaeho joined the chat");
  Add(Said(10000140, 1, 2, {10000150}, NodeType::NormalDialog), "nobody. it's been empty for years");
  Add(Said(10000150, 2, 0, {}, NodeType::Select), "Ask Jaeho/Look outside<i>quietly</i>");
  DataManager::SetBackGroundImg("ChatViewBg/default");
  Start(10000100);
  // Six rows with a delay of 0.2 s each need about 1.2 s, so the last one is on screen well before
  // this ends.
  Step(3.0);

  const auto& entries = chat_->SaveChatDataList();
  // Six rows make eight entries because a name cell is an entry of its own: 0 is Mina's name, 1
  // and 2 her lines, 3 the answer, 4 the system message, 5 Jaeho's name, 6 his line and 7 the
  // choice.
  ASSERT_EQ(entries.size(), 8u);
  // Mina's first line has her name cell; her second does not; Jaeho's has his.
  EXPECT_TRUE(entries[0].isNameCell);
  EXPECT_FLOAT_EQ(entries[0].height, cells::ThumbnailCell::Height);
  EXPECT_FALSE(entries[2].isNameCell);
  EXPECT_TRUE(entries[5].isNameCell);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].isNameCell) {
      EXPECT_GT(entries[i].height, 40.0f) << i;
    }
  }
  // Two lines are taller than one.
  EXPECT_GT(entries[2].height, entries[1].height);
  // The cells on screen are of their kinds.
  auto* select = dynamic_cast<cells::SelectCell*>(list_->GetActiveCell(7));
  // A dynamic_cast of a null pointer is null too, so these checks fail both for an entry without
  // an active cell and for a cell of another kind.
  ASSERT_NE(select, nullptr);
  EXPECT_NE(dynamic_cast<cells::NormalDialogCell*>(list_->GetActiveCell(1)), nullptr);
  EXPECT_NE(dynamic_cast<cells::ThumbnailCell*>(list_->GetActiveCell(0)), nullptr);

  engine::Window window;
  // Half the chat's 1080 by 1920 in each direction, so the proportions stay the same.
  ASSERT_TRUE(window.Open({540, 960, true, "chat"}));
  engine::UIRenderer renderer;
  renderer.DrawFrame(window);
  const std::string picture = std::string(TL_BUILD_DIR) + "/tests/chat-list.png";
  // The picture is for looking at: the test checks that it was written, not what it shows.
  EXPECT_TRUE(window.SavePng(picture));
  EXPECT_TRUE(std::filesystem::exists(picture));
}

}  // namespace
