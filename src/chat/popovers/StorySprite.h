#pragma once
// Story pictures for the popovers and outcome screens: sprites by name (the part after the last "/", as the
// entry component finds them) and by picture id of the SourceList table.
#include <memory>
#include <string>

#include "engine/scene/Math.h"

namespace engine {
class Sprite;
}

namespace vask::ui {

// Through the game's story resources when installed (chat/ChatHost.h), otherwise the engine's sprite library.
std::shared_ptr<engine::Sprite> StorySpriteByName(const std::string& rawName);
// The sprite name of picture `imageId` in the SourceList table; "Images/error" (logged) for an unknown id.
std::string StoryPictureName(int imageId);
// The sprite of picture `imageId`; logs "SourceList: {0} is null!!" when the picture has no sprite.
std::shared_ptr<engine::Sprite> StorySpriteOfPicture(int imageId);
// A box `width` wide with the sprite's aspect ratio (a square without a sprite or with an empty one).
engine::Vector2 BoxOfWidth(const engine::Sprite* sprite, float width);
// A box `height` high with the sprite's aspect ratio.
engine::Vector2 BoxOfHeight(const engine::Sprite* sprite, float height);

}  // namespace vask::ui
