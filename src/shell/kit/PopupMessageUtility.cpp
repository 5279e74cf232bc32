/*
 * Hands out pooled popups and keeps the open ones in a stack. CreateMessage uses the message kind
 * as an index into the pools, spawns an object and puts its popup on top. A popup can be disposed
 * without telling this class, so CurrentPopup discards stale entries when it looks for the top,
 * and Close relies on that. The pools are built once, in Awake or at the first CreateMessage,
 * whichever comes first.
 */
#include "shell/kit/PopupMessageUtility.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"
#include "shell/kit/PopupMessage.h"

namespace vask::UIExtension {
namespace {

PopupMessageUtility*& Registered() {
  static PopupMessageUtility* instance = nullptr;
  return instance;
}

}  // namespace

PopupMessageUtility::PopupMessageUtility() = default;

PopupMessageUtility::~PopupMessageUtility() {
  // A later instance may have registered itself since; destroying an older one must not clear that
  // entry.
  if (Registered() == this) Registered() = nullptr;
}

PopupMessageUtility* PopupMessageUtility::Get() {
  PopupMessageUtility*& instance = Registered();
  // Covers a call made before Awake has run: the scene is searched and the result kept until it is
  // destroyed.
  if (!instance || instance->IsDestroyed()) instance = engine::Scene::FindObjectOfType<PopupMessageUtility>(true);
  return instance;
}

void PopupMessageUtility::Awake() {
  Registered() = this;
  EnsurePools();
}

engine::GameObject* PopupMessageUtility::PopUpRoot() {
  if (!_popUpRootObj || _popUpRootObj->IsDestroyed()) _popUpRootObj = engine::Scene::FindWithTag("PopUpRoot", true);
  // Without a tagged root, popups are placed under this component's own object.
  return _popUpRootObj ? _popUpRootObj : Owner();
}

void PopupMessageUtility::EnsurePools() {
  if (poolsMade_) return;
  // Set before loading, so a missing template is logged once and not retried; its pool stays null
  // and CreateMessage returns null for that kind.
  poolsMade_ = true;
  // The order must match the values of MessageType, since CreateMessage indexes the pools with
  // them.
  const std::string* paths[] = {&popupMessagePrefab, &oneButtonMessagePrefab, &twoButtonMessagePrefab,
                                &noticeMessagePrefab};
  for (size_t kind = 0; kind < pools_.size(); ++kind) {
    std::shared_ptr<const engine::Template> tmpl = engine::LoadTemplateCached(*paths[kind]);
    if (!tmpl) {
      engine::LogError("PopupMessageUtility: no popup template " + *paths[kind]);
      continue;
    }
    pools_[kind] = std::make_unique<engine::ObjectPool>(tmpl, "Popup" + std::to_string(kind));
    pools_[kind]->Prewarm(1);
  }
}

PopupMessage* PopupMessageUtility::CreateMessage(MessageType messageType) {
  const int kind = static_cast<int>(messageType);
  if (kind < 0 || kind >= static_cast<int>(pools_.size())) {
    engine::LogError(engine::Format("{0} is Exception", kind));
    return nullptr;
  }
  EnsurePools();
  if (!pools_[kind]) return nullptr;
  engine::GameObject* object = pools_[kind]->Spawn(PopUpRoot());
  PopupMessage* popup = object ? object->GetComponent<PopupMessage>() : nullptr;
  if (!popup) {
    engine::LogError(engine::Format("PopupMessageUtility: the template of kind {0} gives no popup", kind));
    // An object without a PopupMessage goes back to the pool, or it would stay spawned with nobody
    // to release it.
    if (object) pools_[kind]->Despawn(object);
    return nullptr;
  }
  auto& seen = made_[kind];
  // A pool can return the same object many times; it is listed once so that a font change handles
  // it once.
  if (std::find(seen.begin(), seen.end(), object) == seen.end()) seen.push_back(object);
  object->Transform().SetAnchoredPosition({0, 0});
  object->Transform().SetLocalScale({1, 1});
  popup->SetPool(pools_[kind].get());
  // A pooled popup comes back for a new message: it moves to the top.
  std::erase(m_currentPopup, popup);
  m_currentPopup.push_back(popup);
  return popup;
}

PopupMessage* PopupMessageUtility::CurrentPopup() {
  while (!m_currentPopup.empty()) {
    PopupMessage* top = m_currentPopup.back();
    // Stale entries are removed only from the top. With A, B and C stacked and B disposed, C is
    // returned and B stays listed until C has closed.
    if (top && !top->IsDestroyed() && top->Owner()->ActiveSelf()) return top;
    m_currentPopup.pop_back();
  }
  return nullptr;
}

bool PopupMessageUtility::Close() {
  PopupMessage* popup = CurrentPopup();
  if (!popup) {
    engine::LogInfo("There is none Popup !!");
    return false;
  }
  engine::LogInfo("There is Popup and Close!!");
  // Removed before Dispose, because the close action may open another popup; popping afterwards
  // would take that new one off the stack.
  m_currentPopup.pop_back();
  popup->Dispose();
  return true;
}

void PopupMessageUtility::ChangeFont(Manager::FontManager& fontManager) {
  for (int kind = 0; kind < 3; ++kind)
    for (engine::GameObject* object : made_[kind])
      if (object && !object->IsDestroyed())
        if (auto* popup = object->GetComponent<PopupMessage>()) popup->ChangeFont(fontManager);
}

void PopupMessageUtility::DeclareFields(engine::FieldTable<PopupMessageUtility>& t) {
  t.Field("popupMessagePrefab", &PopupMessageUtility::popupMessagePrefab)
      .Field("oneButtonMessagePrefab", &PopupMessageUtility::oneButtonMessagePrefab)
      .Field("twoButtonMessagePrefab", &PopupMessageUtility::twoButtonMessagePrefab)
      .Field("noticeMessagePrefab", &PopupMessageUtility::noticeMessagePrefab);
}

}  // namespace vask::UIExtension
