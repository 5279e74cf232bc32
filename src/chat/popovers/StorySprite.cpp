/*
 * Turns picture ids and names into sprites, and sprite proportions into box sizes. An id goes
 * through the SourceList table to a name, and the name goes to the installed story resources or
 * else to the sprite library. Both kinds of lookup return null when there is no sprite, and the
 * box functions accept that null.
 */
#include "chat/popovers/StorySprite.h"

#include "chat/ChatHost.h"
#include "data/DataBaseManager.h"
#include "data/Table.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/SpriteAtlas.h"

namespace vask::ui {

std::shared_ptr<engine::Sprite> StorySpriteByName(const std::string& rawName) {
  if (rawName.empty()) return nullptr;
  // Installed resources get the whole name, path included, and their answer is final: a null from
  // them does not fall through to the library.
  if (chat::StoryResources* resources = chat::InstalledStoryResources()) return resources->GetSprite(rawName);
  const size_t slash = rawName.rfind('/');
  // "Images/cat" becomes "cat"; a name ending in "/" leaves nothing and gives null.
  const std::string name = slash == std::string::npos ? rawName : rawName.substr(slash + 1);
  if (name.empty()) return nullptr;
  return engine::SpriteLibrary::Get().Find(name);
}

std::string StoryPictureName(int imageId) {
  if (DataBaseManager* database = DataBaseManager::Ins()) return database->GetSourceList(imageId)->Image;
  if (const ::SourceList* row = Table::SourceList().Find(imageId)) return row->Image;
  engine::LogError(engine::Format("id:{0} / Table.SourceList is none !!", imageId));
  return "Images/error";
}

std::shared_ptr<engine::Sprite> StorySpriteOfPicture(int imageId) {
  auto sprite = StorySpriteByName(StoryPictureName(imageId));
  if (!sprite) engine::LogWarning(engine::Format("SourceList: {0} is null!!", imageId));
  return sprite;
}

engine::Vector2 BoxOfWidth(const engine::Sprite* sprite, float width) {
  // An empty sprite is caught here too, which keeps the division below from dividing by zero.
  if (!sprite || sprite->Width() <= 0 || sprite->Height() <= 0) return {width, width};
  // A 400 by 300 sprite in a box 800 wide gives 800 * 300 / 400 = 600 high.
  return {width, width * static_cast<float>(sprite->Height()) / static_cast<float>(sprite->Width())};
}

engine::Vector2 BoxOfHeight(const engine::Sprite* sprite, float height) {
  if (!sprite || sprite->Width() <= 0 || sprite->Height() <= 0) return {height, height};
  return {height * static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height()), height};
}

}  // namespace vask::ui
