#pragma once
// The full-screen promotion window: a scrolling column of the promoted games, big and normal picture items
// in the list's order, or one notice item when the list is switched off. It fills itself each time it is
// shown and gives its items back to their pools when hidden.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "platform/GameLinkItem.h"
#include "platform/GamesLinkData.h"

namespace engine {
class GameObject;
class ObjectPool;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {
class Button;
}

class GameLinkWindow : public engine::Component {
 public:
  engine::GameObject* m_contentRect = nullptr;
  std::string m_GameLinkItemBig_prefab = "Prefabs/GameLink/GameLinkItemBig";
  std::string m_GameLinkItemNormal_prefab = "Prefabs/GameLink/GameLinkItemNormal";
  std::string m_GameLinkItemEmpty_prefab = "Prefabs/GameLink/GameLinkItemEmpty";
  vask::UIExtension::Button* closeButton = nullptr;
  vask::UIExtension::Button* twitterButton = nullptr;
  float itemSpacing = 40;
  float contentPadding = 40;

  GameLinkWindow();
  ~GameLinkWindow() override;

  // The window in the scene (shown or not), or null.
  static GameLinkWindow* Find();

  void Show();
  void Close();
  bool IsShown() const;
  void OnClickTwitter();

  // The items on show, top to bottom.
  const std::vector<GameLinkItem*>& Items() const { return items_; }
  // A list read and shown since the window was last shown.
  bool Filled() const { return filled_; }

  static void DeclareFields(engine::FieldTable<GameLinkWindow>& table);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void DoOnLoadComplete();
  void Add(GameLinkItem::TYPE type, const Fernhollow::RecommendationGamesLink::MarketAppData& data,
           const std::string& storeScheme);
  void ReturnItems();

  Fernhollow::RecommendationGamesLink::Controller _adLinkCtr;
  std::array<std::unique_ptr<engine::ObjectPool>, 3> pools_;
  std::vector<GameLinkItem*> items_;
  std::vector<std::pair<engine::GameObject*, size_t>> spawned_;  // each with its pool
  float contentHeight_ = 0;
  bool filled_ = false;
};
