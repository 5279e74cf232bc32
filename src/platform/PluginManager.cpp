/*
 * Keeps one manager reachable through a cached pointer and owns the three service adapters. Get
 * does not call Init, and until Init has run the adapter getters return null.
 */
#include "platform/PluginManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace vask::plugin {

namespace {
PluginManager*& Cached() {
  static PluginManager* instance = nullptr;
  return instance;
}
}  // namespace

PluginManager* PluginManager::Get() {
  PluginManager*& cached = Cached();
  if (cached && !cached->IsDestroyed()) return cached;
  cached = engine::Scene::FindObjectOfType<PluginManager>(true);
  if (!cached) cached = engine::GameObject::Create("PluginManager")->AddComponent<PluginManager>();
  return cached;
}

void PluginManager::Init() {
  admob_ = std::make_unique<AdmobAdapter>();
  admob_->Initialize();
  tapjoy_ = std::make_unique<TapjoyAdapter>();
  tapjoy_->Initialize();
  gameService_ = std::make_unique<GameServiceSDKAdapter>();
  gameService_->Initialize();
}

void PluginManager::OnDestroy() {
  // Only the cached instance clears the cache, so destroying a second manager leaves the first one
  // reachable.
  if (Cached() == this) Cached() = nullptr;
}

}  // namespace vask::plugin
