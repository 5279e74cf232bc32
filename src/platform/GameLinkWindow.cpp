/*
 * Shows the list of promoted games as a scrolling column of pooled items. Awake prepares one pool
 * per item type; each time the window is enabled it asks for the list, and DoOnLoadComplete clears
 * the old items, adds one per entry and sizes the content to fit. Show and Close only switch the
 * owner object on and off, so loading hangs on OnEnable and returning items on OnDisable. The
 * arrays pools_ and spawned_ share the numeric value of GameLinkItem::TYPE as pool index.
 */
#include "platform/GameLinkWindow.h"

#include "config/Setting.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"
#include "platform/LinkOpener.h"
#include "shell/kit/Button.h"

using Fernhollow::RecommendationGamesLink::MarketAppData;

GameLinkWindow::GameLinkWindow() = default;
GameLinkWindow::~GameLinkWindow() = default;

GameLinkWindow* GameLinkWindow::Find() { return engine::Scene::FindObjectOfType<GameLinkWindow>(true); }

void GameLinkWindow::DeclareFields(engine::FieldTable<GameLinkWindow>& table) {
  table.Field("m_contentRect", &GameLinkWindow::m_contentRect)
      .Field("m_GameLinkItemBig_prefab", &GameLinkWindow::m_GameLinkItemBig_prefab)
      .Field("m_GameLinkItemNormal_prefab", &GameLinkWindow::m_GameLinkItemNormal_prefab)
      .Field("m_GameLinkItemEmpty_prefab", &GameLinkWindow::m_GameLinkItemEmpty_prefab)
      .Field("closeButton", &GameLinkWindow::closeButton)
      .Field("twitterButton", &GameLinkWindow::twitterButton)
      .Field("itemSpacing", &GameLinkWindow::itemSpacing)
      .Field("contentPadding", &GameLinkWindow::contentPadding);
}

void GameLinkWindow::Awake() {
  // The order must follow GameLinkItem::TYPE (BIG 0, NORMAL 1, EMPTY 2), because Add picks the
  // pool by that value.
  const std::string* paths[] = {&m_GameLinkItemBig_prefab, &m_GameLinkItemNormal_prefab, &m_GameLinkItemEmpty_prefab};
  for (size_t i = 0; i < pools_.size(); ++i) {
    auto tmpl = engine::LoadTemplateCached(*paths[i]);
    // A template that cannot be loaded leaves its pool null, and Add then leaves out the entries
    // of that type.
    if (!tmpl) continue;
    pools_[i] = std::make_unique<engine::ObjectPool>(tmpl, "GameLinkItemPool");
    pools_[i]->Prewarm(1);
  }
  if (closeButton) closeButton->AddOnClick([this] { Close(); });
  if (twitterButton) twitterButton->AddOnClick([this] { OnClickTwitter(); });
}

void GameLinkWindow::OnEnable() {
  // The whole screen, whatever the window's place in the scene.
  engine::RectTransform& rt = Transform();
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetAnchoredPosition({0, 0});
  rt.SetSizeDelta({engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight});
  // Stays false until DoOnLoadComplete has built the list for this showing.
  filled_ = false;
  _adLinkCtr.Load([this] { DoOnLoadComplete(); });
}

void GameLinkWindow::OnDisable() { ReturnItems(); }

void GameLinkWindow::Show() { Owner()->SetActive(true); }
void GameLinkWindow::Close() { Owner()->SetActive(false); }
bool GameLinkWindow::IsShown() const { return Owner()->ActiveInHierarchy(); }

void GameLinkWindow::OnClickTwitter() {
  vask::plugin::LinkOpener::Open(CoreSystem::Setting::Instance().ToString(CoreSystem::Setting::TWITTER_URL));
}

void GameLinkWindow::DoOnLoadComplete() {
  // The window may have been closed before the load finished; filling it then would spawn items
  // after OnDisable had already returned them.
  if (!IsActiveAndEnabled()) return;
  // Clears an earlier fill first, so that a repeated completion does not list the games twice.
  ReturnItems();
  contentHeight_ = contentPadding;
  const auto& list = _adLinkCtr.gameLinkData();
  // Without a list nothing is added, not even the notice; that appears only for a list that is
  // switched off.
  if (list) {
    if (!list->enable) {
      Add(GameLinkItem::TYPE::EMPTY, MarketAppData{}, {});
    } else {
      for (const MarketAppData& app : list->datas) {
        // Size chooses the template: 0 is normal, 1 is big, and an entry with another value is
        // skipped.
        if (app.Size == 0) Add(GameLinkItem::TYPE::NORMAL, app, list->storeScheme);
        else if (app.Size == 1) Add(GameLinkItem::TYPE::BIG, app, list->storeScheme);
      }
    }
  }
  if (m_contentRect) {
    engine::RectTransform& content = m_contentRect->Transform();
    // Add leaves a spacing after the last item, which is taken off here. With padding 10, spacing
    // 5 and two items 100 high, contentHeight_ runs 10, 115, 220, and the content becomes 220 + 10
    // - 5 = 225.
    content.SetSizeDelta({content.SizeDelta().x, contentHeight_ + contentPadding - (items_.empty() ? 0 : itemSpacing)});
  }
  filled_ = true;
}

void GameLinkWindow::Add(GameLinkItem::TYPE type, const MarketAppData& data, const std::string& storeScheme) {
  const auto& pool = pools_[static_cast<size_t>(type)];
  engine::GameObject* parent = m_contentRect ? m_contentRect : Owner();
  engine::GameObject* object = pool ? pool->Spawn(parent) : nullptr;
  if (!object) return;
  // Recorded before the component check, so that ReturnItems also gives back an object whose
  // template has no GameLinkItem.
  spawned_.emplace_back(object, static_cast<size_t>(type));
  auto* item = object->GetComponent<GameLinkItem>();
  if (!item) {
    engine::LogError("GameLinkWindow: an item template has no GameLinkItem");
    return;
  }
  engine::RectTransform& rect = object->Transform();
  rect.SetLocalScale({1, 1});
  item->SetStoreScheme(storeScheme);
  item->Init(data);
  // Stacked from the top of the content, centred across it.
  rect.SetAnchors({0.5f, 0}, {0.5f, 0});
  rect.SetPivot({0.5f, 0});
  rect.SetAnchoredPosition({0, contentHeight_});
  // The next item starts below this one: y grows downwards from the top edge.
  contentHeight_ += rect.SizeDelta().y + itemSpacing;
  items_.push_back(item);
}

void GameLinkWindow::ReturnItems() {
  // Each object goes back to the pool that spawned it, found by the index saved in Add; that pool
  // exists, since the object came from it.
  for (const auto& [object, pool] : spawned_) pools_[pool]->Despawn(object);
  spawned_.clear();
  items_.clear();
}
