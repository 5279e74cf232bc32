#pragma once
// One entry of the promotion window: a big or a normal picture button of a promoted game, or the notice
// that there is nothing to show. A tap opens the game's store page and reports it.
#include <string>

#include "engine/scene/Component.h"
#include "platform/GamesLinkData.h"

namespace engine {
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

class GameLinkItem : public engine::Component {
 public:
  enum class TYPE { BIG = 0, NORMAL = 1, EMPTY = 2 };
  // The interface text of the empty item.
  static constexpr int EMPTY_TEXT_ID = 205;

  TYPE m_type = TYPE::NORMAL;
  engine::Image* m_adImage = nullptr;
  engine::Text* m_text = nullptr;
  Fernhollow::RecommendationGamesLink::MarketAppData m_data;

  // The entry this item shows; for the empty item the data is not used.
  void Init(const Fernhollow::RecommendationGamesLink::MarketAppData& data);
  // The store scheme the list declares (links with it open too).
  void SetStoreScheme(std::string scheme) { storeScheme_ = std::move(scheme); }
  void OnClick();

  // The promoted game's name for telemetry, from the publisher's store links (the last is the default).
  static const std::string& GameNameOf(const std::string& linkAddress);

  static void DeclareFields(engine::FieldTable<GameLinkItem>& table);

 protected:
  void Awake() override;

 private:
  std::string storeScheme_;
};

// Opens a promoted game's store page and sends the GameLink_press event with its name; nothing is sent for
// a link that is refused.
void OpenPromotedGame(const std::string& linkAddress, const std::string& gameName, const std::string& storeScheme);
