/*
 * Keeps one process-wide layout callback. HideBannerSpace calls it with a padding of zero, or only
 * logs when none is installed.
 */
#include "economy/Util.h"

#include <utility>

#include "engine/base/Log.h"

namespace Utility {

namespace {
std::function<void(float)>& Layout() {
  static std::function<void(float)> layout;
  return layout;
}
}  // namespace

void Util::HideBannerSpace() {
  engine::LogInfo("HideBannerSpace");
  if (Layout()) Layout()(0.0f);
}

void Util::SetBannerSpaceLayout(std::function<void(float)> layout) { Layout() = std::move(layout); }

}  // namespace Utility
