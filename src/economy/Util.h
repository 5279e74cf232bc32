#pragma once
// Helpers of the advert layer that other screens call.
#include <functional>

namespace Utility {

class Util {
 public:
  // Lays the game screen out with no banner space (logged as "HideBannerSpace").
  static void HideBannerSpace();
  // The game screen installs how its layout takes a bottom padding (economy sits below the game screen).
  static void SetBannerSpaceLayout(std::function<void(float bottomPadding)> layout);
};

}  // namespace Utility
