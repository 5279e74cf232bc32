#pragma once
// Reading-comfort options beside the player's other options, in the device preferences store: the chat's
// text size and reduced motion. Writing one applies it (reduced motion at once; the text size from the next
// measurement of the chat's cells).
#include <array>
#include <string_view>

namespace vask::util {

class ReadingComfort {
 public:
  static constexpr std::string_view TextSizePercentKey = "TextSizePercent";
  static constexpr std::string_view ReducedMotionKey = "ReducedMotion";
  static constexpr int DefaultTextSizePercent = 100;
  static constexpr std::array<int, 3> TextSizes = {100, 115, 130};

  // One of TextSizes; a stored value outside them reads as the nearest one.
  static int TextSizePercent();
  static void SetTextSizePercent(int percent);
  // The position of a size in TextSizes, and back (clamped).
  static int TextSizeIndex(int percent);
  static int TextSizeAt(int index);
  // `size` scaled by the text size, rounded.
  static int ScaledFontSize(int size);

  static bool ReducedMotion();
  static void SetReducedMotion(bool on);

  // Hands the stored options to the engine (start-up, after the preferences are read).
  static void Apply();
};

}  // namespace vask::util
