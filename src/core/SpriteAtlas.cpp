/*
 * Loads a fixed list of atlases through tasks posted to the main thread and finds sprites by name
 * across them. Load posts one task per name; each passes its result to OnAtlasLoaded, which counts
 * loadCount down and runs the stored callback at zero. GetSprite searches only what has arrived so
 * far.
 */
#include "core/SpriteAtlas.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/ui/SpriteAtlas.h"

namespace Manager {

SpriteAtlas::SpriteAtlas() : self_(std::make_shared<SpriteAtlas*>(this)) {}

SpriteAtlas::~SpriteAtlas() { *self_ = nullptr; }

void SpriteAtlas::Load(std::function<void()> complete) {
  if (isLoaded) {
    engine::LogInfo("SpriteAtlas Load Skip");
    if (complete) complete();
    return;
  }
  engine::LogInfo("Load SpriteAtlas");
  onCompleteLoad = std::move(complete);
  // A second Load while the first is still under way only replaces the callback.
  if (loadCount > 0) return;
  loadCount = static_cast<int>(AtlasNameList.size());
  ++loadRequests_;
  std::weak_ptr<SpriteAtlas*> weak = self_;
  for (const std::string& name : AtlasNameList) {
    // Each atlas arrives in a later step of the frame loop, like an asynchronous resource load.
    engine::PostToMainThread([weak, name] {
      // The task can outlive the manager: the destructor nulls the shared pointer, and the weak
      // one fails to lock once self_ is gone.
      auto self = weak.lock();
      if (!self || !*self) return;
      engine::SpriteAtlas* loaded = engine::SpriteLibrary::Get().LoadAtlas(name);
      (*self)->OnAtlasLoaded(name, loaded);
    });
  }
}

void SpriteAtlas::OnAtlasLoaded(const std::string& name, engine::SpriteAtlas* loaded) {
  if (!loaded) {
    engine::LogError(engine::Format("SpriteAtlas: Atlas/{0} could not be loaded", name));
  } else {
    const std::string& assetName = loaded->Name();
    // Compared by the atlas's own name, not the requested one; of two with the same name the first
    // stays.
    bool present = std::any_of(atlas.begin(), atlas.end(), [&](const auto& e) { return e.first == assetName; });
    if (!present) atlas.emplace_back(assetName, loaded);
  }
  if (--loadCount > 0) return;
  loadCount = 0;
  isLoaded = true;
  // Moved out before the call, so a callback may call Load again; isLoaded is already set by then.
  auto done = std::move(onCompleteLoad);
  onCompleteLoad = nullptr;
  if (done) done();
}

std::shared_ptr<engine::Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
  for (const auto& [name, loaded] : atlas)
    if (auto sprite = loaded->Find(spriteName)) return sprite;
  engine::LogWarning(std::string(spriteName) + " is Null!");
  return nullptr;
}

std::string SpriteAtlas::GetSpriteName(std::string_view rawName) {
  // "bg/room/door" gives "door"; a trailing slash gives an empty string.
  size_t slash = rawName.rfind('/');
  return std::string(slash == std::string_view::npos ? rawName : rawName.substr(slash + 1));
}

}  // namespace Manager
