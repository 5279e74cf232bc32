#pragma once
// The game screen built from its real template (see the shell's fixture) with a story database in the
// scene, the game's sprite atlases, and helpers that put collection rows and texts in the tables.
#include <string>

#include "collections/CollectionKit.h"
#include "data/DataBaseManager.h"
#include "data/Table.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/SpriteAtlas.h"
#include "shell/ShellFixture.h"

namespace collections_test {

using shell_test::AddText;
using vask::util::DataManager;

inline void AddPicture(int id, const std::string& image) {
  ::SourceList row;
  row.Num = id;
  row.Image = image;
  Table::SourceList().Add(std::move(row));
}

class CollectionsTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    engine::SpriteLibrary::Get().LoadAllAtlases();
    engine::GameObject* holder = engine::GameObject::Create("Database");
    database_ = holder->AddComponent<DataBaseManager>();
  }

  void TearDown() override {
    ShellTest::TearDown();
    engine::SpriteLibrary::ResetForTests();
    vask::ui::SetCollectionFontManager(nullptr);
  }

  // Enters the game screen and switches to a tab, waiting for the slide to end.
  void OpenTab(vask::ui::TabUIType tab) {
    if (!game_) game_ = EnterGame();
    ASSERT_NE(game_, nullptr);
    game_->SwitchTabView(static_cast<int>(tab));
    Step(0.5);
  }

  template <class Cell>
  static Cell* CellAt(engine::ListView* list, int index) {
    return list ? dynamic_cast<Cell*>(list->GetActiveCell(index)) : nullptr;
  }

  static std::string SpriteName(const engine::Image* image) {
    return image && image->Sprite() ? image->Sprite()->Name() : std::string();
  }

  DataBaseManager* database_ = nullptr;
};

}  // namespace collections_test
