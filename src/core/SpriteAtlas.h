#pragma once
// The story's sprite atlases, loaded once per process when the game view is first entered, and the sprite
// lookup by name over them.
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/GameReads.h"

namespace engine {
class Sprite;
class SpriteAtlas;
}  // namespace engine

namespace Manager {

class SpriteAtlas {
 public:
  SpriteAtlas();
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // Loaded atlases by their own name, in the order they arrived (the lookup order).
  std::vector<std::pair<std::string, engine::SpriteAtlas*>> atlas;
  const std::vector<std::string> AtlasNameList{std::begin(vask::global::GameReads::StoryAtlases),
                                               std::end(vask::global::GameReads::StoryAtlases)};
  int loadCount = 0;
  std::function<void()> onCompleteLoad;
  bool isLoaded = false;

  // Loads every atlas of the list asynchronously and calls `complete` once all have arrived; when they are
  // loaded already, logs "SpriteAtlas Load Skip" and calls it at once. An atlas that cannot be loaded is
  // logged and counted as arrived, so entering the game never hangs on a missing picture folder.
  void Load(std::function<void()> complete);
  // The first sprite of that name in the loaded atlases; null (logged as "<name> is Null!") when none has it.
  std::shared_ptr<engine::Sprite> GetSprite(std::string_view spriteName) const;
  // The part after the last "/" (the whole text when it has none).
  static std::string GetSpriteName(std::string_view rawName);

  // How many times the atlas files were requested (once per process when all goes well).
  int LoadRequests() const { return loadRequests_; }

 private:
  void OnAtlasLoaded(const std::string& name, engine::SpriteAtlas* loaded);

  int loadRequests_ = 0;
  // Lets a load still in flight notice that its manager is gone.
  std::shared_ptr<SpriteAtlas*> self_;
};

}  // namespace Manager
