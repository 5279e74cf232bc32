#pragma once
// Rich-text parsing and line layout. Measuring and drawing share LayoutText, so a preferred size is exactly
// the size of what is drawn. Coordinates are pixels from the top-left of the text box, y down.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;

struct RichColor {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const RichColor&) const = default;
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white", ...); false when it is none of these.
bool ParseRichColor(std::string_view text, RichColor& out);

// One stretch of text in one style, tags removed.
struct RichRun {
  std::string text;
  int size = 0;
  RichColor color;
  bool bold = false;
  bool italic = false;
};

// Splits text at the tags <b> <i> <size=N> <size=> <color=...> and their closing tags; anything else that
// looks like a tag (and a closing tag with nothing open) stays in the text as written.
std::vector<RichRun> ParseRichText(std::string_view text, int baseSize, RichColor baseColor);

struct TextSettings {
  std::string font;
  int fontSize = 40;
  RichColor color;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;  // multiple of each line's height
  bool richText = true;
  bool wrap = true;  // wraps at the box width when the box has one
  bool bold = false, italic = false;  // the base style, under any tags
};

// A piece of one line in one style, drawn as one texture.
struct TextPiece {
  Font* font = nullptr;
  std::string text;
  RichColor color;
  bool baseColor = true;  // no colour tag: drawn in the widget's colour
  bool colorGlyphs = false;  // coloured glyphs (emoji): drawn untinted, at the widget's opacity
  int x = 0, y = 0, width = 0, height = 0;
  int line = 0;
};

struct TextLine {
  int y = 0, width = 0, height = 0;
};

struct TextLayout {
  std::vector<TextPiece> pieces;
  std::vector<TextLine> lines;
  int width = 0;   // widest line
  int height = 0;  // from the top of the first line to the bottom of the last
  bool fontMissing = false;
};

// Lays `text` out in a box; a box width of 0 or less (or wrap off) never wraps. A missing font gives an
// empty layout with fontMissing set.
void LayoutText(std::string_view text, const TextSettings& settings, int boxWidth, int boxHeight, TextLayout& out);

// How many layouts CachedLayout keeps at most.
inline constexpr size_t kLayoutCacheLimit = 4096;

// The same layout as LayoutText gives, shared: texts laid out again with the same settings and box (as list
// cells refilled on every reload are) cost one lookup. A bounded number of layouts is kept, all dropped when
// the fonts change (at most kLayoutCacheLimit; when full it starts again from nothing); a layout whose font
// is missing is made afresh each time. Never null.
std::shared_ptr<const TextLayout> CachedLayout(std::string_view text, const TextSettings& settings, int boxWidth,
                                               int boxHeight);
// Drops every cached layout (fonts do this by themselves; tests start from nothing with it).
void ClearLayoutCache();
// How many layouts the cache holds now.
size_t LayoutCacheSize();

// One line, no wrapping: the width of the widest line of explicit line breaks.
int PreferredWidth(std::string_view text, const TextSettings& settings);
// The height of the text wrapped at `width`.
int PreferredHeight(std::string_view text, const TextSettings& settings, int width);

}  // namespace engine
