#pragma once
// The chat screen of the chat player's tests with the real cell templates behind its list: the built
// resources (templates, UI sprites, fonts), a PrefabManager that has loaded the templates, and pictures
// made in code where a test needs a known size.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "../chat/ChatFixture.h"
#include "chat/cells/ChatCellView.h"
#include "core/PrefabManager.h"
#include "data/rows/Language.h"
#include "data/rows/SettingValue.h"
#include "data/rows/SourceList.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Font.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/SpriteAtlas.h"

namespace cells_test {

namespace cells = vask::UIExtension::ChatUIComponentExtension;
using chat_test::ChatTest;
using chat_test::NodeType;
using chat_test::Row;

inline std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name, int w, int h, uint32_t argb) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(surface, nullptr, argb);
  return std::make_shared<engine::Sprite>(name, surface);
}

// A settings row read by key (ticket costs, the starting balance); CoreSystem::Setting::Init() takes it in.
inline void AddSetting(int num, const std::string& key, int value) {
  ::SettingValue row;
  row.num = num;
  row.key = key;
  row.intValue = value;
  Table::SettingValue().Add(std::move(row));
}

// A row spoken at `position` by portrait `thumbnail` with name `nameCode`.
inline ChatData Spoken(int id, NodeType kind, int position, int thumbnail, int nameCode) {
  ChatData row = Row(id, kind);
  row.position = position;
  row.thumbnail = thumbnail;
  row.nameCode = nameCode;
  return row;
}

class CellsTest : public ChatTest {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(TL_BUILD_DIR "/Resources");
    engine::FontLibrary::ResetForTests();
    engine::FontLibrary::Get().LoadConfig(TL_BUILD_DIR "/Resources/Fonts/fonts.json");
    engine::SpriteLibrary::ResetForTests();
    ChatTest::SetUp();
    // The content spans the list's width exactly.
    engine::RectTransform& content = root_->Find("Content")->Transform();
    content.SetSizeDelta({0, content.SizeDelta().y});
    prefabs_ = engine::GameObject::Create("Prefabs")->AddComponent<PrefabManager>();
    prefabs_->Load();
    // Two speakers: portraits 1 and 2, names 1 and 2.
    for (int i = 1; i <= 2; ++i) {
      ::SourceList picture;
      picture.Num = i;
      picture.Image = "Thumbnail/face" + std::to_string(i);
      Table::SourceList().Add(std::move(picture));
      ::Language name;
      name.num = i;
      name.eng = i == 1 ? "Mina" : "Gu";
      Table::Language().Add(std::move(name));
    }
    auto& faces = engine::SpriteLibrary::Get().AddAtlas("Thumbnail");
    faces.Add(MakeSprite("face1", 64, 64, 0xFFE07A5Fu));
    faces.Add(MakeSprite("face2", 64, 64, 0xFF3D8BFFu));
  }

  void TearDown() override {
    ChatTest::TearDown();
    engine::SpriteLibrary::ResetForTests();
    engine::FontLibrary::ResetForTests();
  }

  // Plays `rows` as one chain (each row's successor is the next) with their texts, from the first.
  void Play(std::vector<std::pair<ChatData, std::string>> rows, double seconds = 2.0) {
    for (size_t i = 0; i < rows.size(); ++i) {
      ChatData& row = rows[i].first;
      if (i + 1 < rows.size() && row.nextIndices.empty())
        row.nextIndices = {static_cast<uint32_t>(rows[i + 1].first.num)};
      Add(row, rows[i].second);
    }
    Start(rows.front().first.num);
    Step(seconds);
  }

  // The cell of transcript entry `index` as T (scrolled into view first when it is not shown), or null.
  template <class T>
  T* CellAt(int index) const {
    if (!list_->GetActiveCell(index)) list_->SetScrollPosition(list_->ScrollPositionForDataIndex(index));
    return dynamic_cast<T*>(list_->GetActiveCell(index));
  }

  // The canvas rect of the visible cell of entry `index` (a zero rect when it has none).
  engine::Rect CellRect(int index) const {
    engine::ListViewCell* cell = list_->GetActiveCell(index);
    return cell ? cell->Owner()->Transform().CanvasRect() : engine::Rect{};
  }

  PrefabManager* prefabs_ = nullptr;
};

}  // namespace cells_test
