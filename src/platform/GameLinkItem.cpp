/*
 * Fills one promotion entry and handles its tap. Init stores the game's data and sets either the
 * notice text or the picture, depending on the item's type; Awake connects the button to OnClick.
 * OnClick derives the game's name from the stored link and passes both to OpenPromotedGame, which
 * opens the page and then reports the event. The store scheme has to be set before a tap, since it
 * is handed to the link opener along with the address.
 */
#include "platform/GameLinkItem.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "platform/BiTrackingManager.h"
#include "platform/LinkOpener.h"
#include "shell/kit/Button.h"
#include "text/StringTable.h"

namespace {
struct StoreLink {
  const char* address;
  const char* name;
};
// The publisher's store pages and their games (the last also stands for any other address).
constexpr StoreLink kStoreLinks[] = {
    {"https://store.example.org/app/digout", "Digout"},
    {"https://store.example.org/app/quillmere", "Quillmere"},
    {"https://store.example.org/app/moth-and-lamp", "Moth and Lamp"},
    {"tapstore://app/paper-harbor", "Paper Harbor"},
    {"https://store.example.org/app/starling-post", "Starling Post"},
    {"https://store.example.org/app/tidewright", "Tidewright"},
    {"https://store.example.org/app/threadlight", "Threadlight"},
};
}  // namespace

void OpenPromotedGame(const std::string& linkAddress, const std::string& gameName, const std::string& storeScheme) {
  // Opening comes first and its result decides: when it fails, neither the tracker's game_name nor
  // the event is touched.
  if (!vask::plugin::LinkOpener::Open(linkAddress, storeScheme)) return;
  using vask::util::BiTrackingManager;
  BiTrackingManager& tracking = BiTrackingManager::GetInstance();
  tracking.game_name = gameName;
  tracking.TrackingEventGameLink(BiTrackingManager::Action::GameLink, "GameLink_press", gameName,
                                 BiTrackingManager::GetTimeStamp(true));
}

const std::string& GameLinkItem::GameNameOf(const std::string& linkAddress) {
  // Built once and kept for the whole run, because the function returns references to the names
  // inside it.
  static const std::vector<std::pair<std::string, std::string>> table = [] {
    std::vector<std::pair<std::string, std::string>> t;
    for (const StoreLink& link : kStoreLinks) t.emplace_back(link.address, link.name);
    return t;
  }();
  for (const auto& [address, name] : table)
    if (address == linkAddress) return name;
  // An unknown address gets the name in the last row, so appending to or reordering kStoreLinks
  // changes this default.
  return table.back().second;
}

void GameLinkItem::DeclareFields(engine::FieldTable<GameLinkItem>& table) {
  table.Enum("m_type", &GameLinkItem::m_type, {{"BIG", TYPE::BIG}, {"NORMAL", TYPE::NORMAL}, {"EMPTY", TYPE::EMPTY}})
      .Field("m_adImage", &GameLinkItem::m_adImage)
      .Field("m_text", &GameLinkItem::m_text);
}

void GameLinkItem::Awake() {
  if (auto* button = GetComponent<vask::UIExtension::Button>()) button->AddOnClick([this] { OnClick(); });
}

void GameLinkItem::Init(const Fernhollow::RecommendationGamesLink::MarketAppData& data) {
  engine::RectTransform& rect = Transform();
  // Makes a negative width positive and keeps the height: a size of -300 by 120 becomes 300 by
  // 120.
  rect.SetSizeDelta({std::fabs(rect.SizeDelta().x), rect.SizeDelta().y});
  // Stored before the early returns below, so a tap still has its link when the item has no image
  // or the picture is not found.
  m_data = data;
  if (m_type == TYPE::EMPTY) {
    if (m_text) m_text->SetText(Manager::StringTable().Lang(EMPTY_TEXT_ID).content);
    return;
  }
  if (!m_adImage) return;
  auto resource = Fernhollow::RecommendationGamesLink::PictureResource(data.GooglePlay.imageURL);
  if (!resource) return;
  // A picture that cannot be found leaves the designed one.
  if (auto sprite = engine::SpriteLibrary::Get().Find(*resource)) {
    m_adImage->SetSprite(std::move(sprite));
    m_adImage->SetPreserveAspect(false);
    m_adImage->Transform().SetPivot({0.5f, 0.5f});
  } else {
    engine::LogWarning("GameLink picture: " + *resource + " not found");
  }
}

void GameLinkItem::OnClick() {
  // The notice has no game behind it; without this check a tap on it would try to open whatever
  // link its data holds.
  if (m_type == TYPE::EMPTY) return;
  const std::string& link = m_data.GooglePlay.linkAddress;
  OpenPromotedGame(link, GameNameOf(link), storeScheme_);
}
