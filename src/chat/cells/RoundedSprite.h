#pragma once
// Copies of sprites with rounded corners (round portraits, framed chat pictures). The corners are cut with
// an antialiased edge into the copy's alpha, since masks only clip to rectangles. A copy is made once per
// sprite and radius, its pixels when first drawn; the idle sweep lets them go as it does the source's.
#include <memory>

namespace engine {
class Sprite;
}

namespace vask::UIExtension::ChatUIComponentExtension {

// `source` with corners of `radius` pixels of the source picture (half its smaller side or more makes a
// circle or a stadium); null for a null source.
std::shared_ptr<engine::Sprite> RoundedSprite(const std::shared_ptr<engine::Sprite>& source, float radius);

}  // namespace vask::UIExtension::ChatUIComponentExtension
