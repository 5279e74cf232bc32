#pragma once
// The character tab: the story's characters in the order of the character table (those of type 3 left
// out), main characters and side characters in their own cells, on a recycling list whose scroll position
// is kept between visits.
#include <memory>
#include <string>
#include <vector>

#include "collections/CollectionKit.h"

namespace engine {
class SceneTemplate;
}

namespace vask::ui {

class CharacterListUIComponent : public CollectionTabUIComponent {
 public:
  struct CharacterInfo {
    int id = 0;
    int informationCode = 0;
    bool showStat = false;
    bool isMainCharacter = false;
  };

  std::string mainCharacterCellPrefab = "Prefabs/Collections/MainCharacterCell";
  std::string subCharacterCellPrefab = "Prefabs/Collections/SubCharacterCell";
  std::vector<CharacterInfo> characterInfo;
  float mainCharacterCellFixedHeight = 0.0f;
  float subCharacterCellFixedHeight = 0.0f;

  void Initialize() override;

  int GetNumberOfCells(engine::ListView& list) override;
  float GetCellViewSize(engine::ListView& list, int dataIndex) override;
  engine::ListViewCell* GetCellView(engine::ListView& list, int dataIndex, int cellIndex) override;

  static void DeclareFields(engine::FieldTable<CharacterListUIComponent>& table);

 private:
  // Walks the character table once; the list is kept until the next Initialize.
  void BuildCharacterInfo();

  std::shared_ptr<engine::SceneTemplate> mainTemplate_, subTemplate_;
  engine::GameObject* mainInstance_ = nullptr;
  engine::GameObject* subInstance_ = nullptr;
};

}  // namespace vask::ui
