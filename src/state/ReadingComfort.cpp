/*
 * Keeps two reading options in the preferences store and turns them into values the rest of the
 * game can use. A text size is snapped to an offered one both when it is written and when it is
 * read, so the font scaling works only with listed sizes.
 */
#include "state/ReadingComfort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/Tween.h"
#include "engine/store/Preferences.h"

namespace vask::util {

using engine::Preferences;

// A strictly smaller distance is needed to move on, so 107 stays at 100 (7 against 8) while 108
// goes to 115 (8 against 7).
int ReadingComfort::TextSizeIndex(int percent) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(TextSizes.size()); ++i)
    if (std::abs(TextSizes[i] - percent) < std::abs(TextSizes[best] - percent)) best = i;
  return best;
}

int ReadingComfort::TextSizeAt(int index) {
  return TextSizes[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(TextSizes.size()) - 1))];
}

int ReadingComfort::TextSizePercent() {
  return TextSizeAt(TextSizeIndex(Preferences::GetInt(TextSizePercentKey, DefaultTextSizePercent)));
}

void ReadingComfort::SetTextSizePercent(int percent) {
  Preferences::SetInt(TextSizePercentKey, TextSizeAt(TextSizeIndex(percent)));
  Preferences::Save();
}

// At 115 percent a size of 30 gives 34.5, which rounds to 35.
int ReadingComfort::ScaledFontSize(int size) {
  return static_cast<int>(std::lround(size * TextSizePercent() / 100.0));
}

bool ReadingComfort::ReducedMotion() { return Preferences::GetBool(ReducedMotionKey, false); }

void ReadingComfort::SetReducedMotion(bool on) {
  Preferences::SetBool(ReducedMotionKey, on);
  Preferences::Save();
  engine::Tweens::SetReducedMotion(on);
}

void ReadingComfort::Apply() { engine::Tweens::SetReducedMotion(ReducedMotion()); }

}  // namespace vask::util
