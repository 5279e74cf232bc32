/*
 * Turns a string with rich-text tags into positioned pieces, each drawn with one font and one
 * colour. Parse strips the tags into plain UTF-8 and one atom per code point with a style index;
 * LayoutText finds a font per style, moves characters a font lacks to fallback fonts, breaks the
 * atoms into lines, and lastly shifts everything for the alignment. CachedLayout keeps the results
 * per thread, keyed by all the inputs, and drops them when the font generation changes. The
 * preferred sizes are read from the same cache. Atoms refer to bytes of the plain text by offset,
 * so they are valid only with the Parsed that holds them.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "engine/ui/Font.h"

namespace engine {

namespace {

// Packed with red in the highest byte and alpha in the lowest: brown, 0xa52a2aff, is 165, 42, 42
// and alpha 255.
struct NamedColor {
  const char* name;
  uint32_t rgba;
};

constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffff},     {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},     {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},     {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff},  {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},   {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},     {"white", 0xffffffff},    {"yellow", 0xffff00ff},
};

// Returns -1 for anything that is not a hex digit, which ParseRichColor uses to refuse the colour.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for a negative char, which bytes of non-ASCII text
  // can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Strips one matching pair of quotes, so size="20" reads as size=20. A lone or mismatched quote
// stays in the value, which then fails to parse and leaves the tag as visible text.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

// Decodes one UTF-8 sequence; malformed bytes come out as U+FFFD one byte at a time.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The high bits of the first byte give the length: 0xEA >> 4 is 14, so three bytes. A stray
  // continuation byte such as 0x80 matches nothing and gives 0.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the first byte, and each continuation byte adds six: EA B0
  // 80 gives 0x0A, then 0x2B0, then 0xAC00.
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

// These ranges include Hangul, so code that treats Korean differently has to test IsHangul first,
// as CanBreakBetween does.
bool IsCjk(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0x31F0 && c <= 0x31FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// Korean is set with spaces between words and breaks only there, unlike Chinese and Japanese.
bool IsHangul(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7FF);
}

// Characters that may not begin a line. They stay with the character before them, even when that
// makes them hang past the box edge.
bool IsClosing(char32_t c) {
  switch (c) {
    case ')': case ']': case '}': case ',': case '.': case '!': case '?': case ':': case ';': case '%':
    case 0x2019: case 0x201D: case 0x00BB: case 0x2026: case 0x2025: case 0x3001: case 0x3002: case 0x3009:
    case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x3015: case 0x3017: case 0x301F: case 0x30FB:
    case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF3D:
    case 0xFF5D: case 0xFF60: case 0xFF63:
      return true;
    default:
      return false;
  }
}

// Characters that may not end a line, so an opening bracket goes to the next line with what it
// opens.
bool IsOpening(char32_t c) {
  switch (c) {
    case '(': case '[': case '{': case 0x2018: case 0x201C: case 0x00AB: case 0x3008: case 0x300A: case 0x300C:
    case 0x300E: case 0x3010: case 0x3014: case 0x3016: case 0x301D: case 0xFF08: case 0xFF3B: case 0xFF5B:
    case 0xFF5F: case 0xFF62:
      return true;
    default:
      return false;
  }
}

// The no-break space 0xA0 is not counted, so it is neither a place to break nor trimmed from a
// line end.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Whether a line may end after `a` and the next begin with `b`.
bool CanBreakBetween(char32_t a, char32_t b) {
  if (a == 0xA0 || b == 0xA0) return false;
  if (IsSpace(b)) return false;  // spaces hang at the end of the line they follow
  if (IsClosing(b) || IsOpening(a)) return false;
  if (IsSpace(a)) return true;
  // ASCII quotes open and close alike: keep them on the word they touch.
  if (a == '"' || a == '\'' || b == '"' || b == '\'') return false;
  // Must come before the CJK test, whose ranges would otherwise allow a break inside a Korean
  // word. It also forbids a break where Hangul meets a Chinese character without a space.
  if (IsHangul(a) || IsHangul(b)) return false;
  return IsCjk(a) || IsCjk(b);
}

// Equality takes in the tagged flag, so text tagged with the very colour of the base still has a
// style of its own and is not tinted like untagged text.
struct Style {
  int size;
  RichColor color;
  bool bold, italic;
  bool tagged;  // the colour comes from a tag
  bool operator==(const Style&) const = default;
};

// The offsets count bytes of the plain text, not of the source: tags and carriage returns are gone
// from it, and a malformed byte takes three bytes there instead of one.
struct Atom {
  char32_t cp;
  uint32_t start, len;  // bytes in the plain buffer
  uint16_t style;
};

// The tags of one text, parsed into plain text and one style per code point.
struct Parsed {
  std::string plain;
  std::vector<Style> styles;
  std::vector<Atom> atoms;
};

void AppendText(Parsed& p, std::string_view s, uint16_t style) {
  size_t i = 0;
  while (i < s.size()) {
    size_t begin = i;
    char32_t cp = DecodeUtf8(s, i);
    // Dropping the carriage return makes "\r\n" a single line break.
    if (cp == '\r') continue;
    uint32_t start = static_cast<uint32_t>(p.plain.size());
    // Tells a malformed byte, which consumed one byte, from a real U+FFFD in the text, which
    // consumed three. Writing the replacement keeps the plain text valid UTF-8 for the fonts that
    // measure and render it.
    if (cp == 0xFFFD && i - begin == 1 && static_cast<unsigned char>(s[begin]) >= 0x80)
      p.plain += "\xEF\xBF\xBD";
    else
      p.plain.append(s.substr(begin, i - begin));
    p.atoms.push_back({cp, start, static_cast<uint32_t>(p.plain.size() - start), style});
  }
}

// Marks that belong to the character before them (emoji presentation, joiners, skin tones, keycaps, tags).
bool JoinsPrevious(char32_t c) {
  return c == 0x200D || c == 0xFE0F || c == 0xFE0E || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
         (c >= 0xE0020 && c <= 0xE007F);
}

// Characters that a style's font lacks move to a copy of the style drawn with the first fallback face that
// has them (the colour emoji), so that they become pieces of their own.
void UseFallbackFonts(Parsed& p, std::vector<Font*>& styleFonts, FontLibrary& fonts) {
  if (fonts.FallbackNames().empty()) return;
  struct Moved {
    uint16_t from;
    Font* font;
    uint16_t to;
  };
  // One copy of a style per pair of original style and fallback font, so that neighbouring emoji
  // share an index and end up in one piece.
  std::vector<Moved> moved;
  bool previousMoved = false;
  uint16_t previousStyle = 0;
  for (Atom& a : p.atoms) {
    char32_t cp = a.cp;
    if (cp < 0x80 || IsSpace(cp)) {  // every text face has ASCII
      previousMoved = false;
      continue;
    }
    // A joining mark follows its moved character without asking whether the original font has it;
    // otherwise an emoji and its skin tone could land in different pieces and not be shaped
    // together.
    if (previousMoved && JoinsPrevious(cp)) {
      a.style = previousStyle;
      continue;
    }
    previousMoved = false;
    if (styleFonts[a.style]->Provides(cp)) continue;
    Font* f = fonts.FallbackFor(cp, p.styles[a.style].size);
    // With no fallback font for it, the character stays with its own style's font.
    if (!f) continue;
    uint16_t to = 0;
    auto it = std::find_if(moved.begin(), moved.end(), [&](const Moved& m) { return m.from == a.style && m.font == f; });
    if (it != moved.end()) {
      to = it->to;
    } else {
      // Both vectors grow together, as a style index is used to look up either one.
      p.styles.push_back(p.styles[a.style]);
      styleFonts.push_back(f);
      to = static_cast<uint16_t>(p.styles.size() - 1);
      moved.push_back({a.style, f, to});
    }
    a.style = to;
    previousMoved = true;
    previousStyle = to;
  }
}

// Fills p from scratch; style 0 is always the base style. A tag that is unknown, badly formed or
// closes nothing stays in the text as written.
void Parse(std::string_view text, int baseSize, RichColor baseColor, bool baseBold, bool baseItalic, bool rich,
           Parsed& p) {
  p.plain.clear();
  p.styles.clear();
  p.atoms.clear();
  Style current{baseSize, baseColor, baseBold, baseItalic, false};
  p.styles.push_back(current);
  uint16_t styleIndex = 0;
  // Reuses an equal style instead of adding one: "a<b>b</b>c" gives indices 0, 1, 0. Layout joins
  // neighbours by index, so a duplicate would split a run in two.
  auto setStyle = [&](const Style& s) {
    current = s;
    for (size_t k = 0; k < p.styles.size(); ++k)
      if (p.styles[k] == s) {
        styleIndex = static_cast<uint16_t>(k);
        return;
      }
    p.styles.push_back(s);
    styleIndex = static_cast<uint16_t>(p.styles.size() - 1);
  };
  if (!rich) {
    AppendText(p, text, 0);
    return;
  }
  // Stacks give nesting: after <size=20><size=30></size> the size is 20 again. Bold and italic
  // need only a count of open tags.
  std::vector<int> sizes;
  std::vector<RichColor> colors;
  int bold = 0, italic = 0;
  size_t i = 0, literalStart = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t close = text.find('>', i + 1);
    // No '>' is left in the text, so no later '<' can start a tag either and the rest is literal.
    if (close == std::string_view::npos) break;
    std::string_view tag = text.substr(i + 1, close - i - 1);
    if (tag.find('<') != std::string_view::npos) {  // "<a<b>": only the inner one can be a tag
      ++i;
      continue;
    }
    Style next = current;
    bool ok = true;
    if (EqualsNoCase(tag, "b")) {
      ++bold;
    } else if (EqualsNoCase(tag, "/b")) {
      ok = bold > 0;
      if (ok) --bold;
    } else if (EqualsNoCase(tag, "i")) {
      ++italic;
    } else if (EqualsNoCase(tag, "/i")) {
      ok = italic > 0;
      if (ok) --italic;
    } else if (tag.size() >= 5 && EqualsNoCase(tag.substr(0, 5), "size=")) {
      std::string_view v = Unquote(tag.substr(5));
      int size = baseSize;
      // An empty size pushes the base size rather than failing, so that its closing tag has an
      // entry to pop.
      if (!v.empty()) {
        double value = 0;
        auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
        // The whole value must be a number, so "20px" is refused, while a fraction such as 12.5 is
        // rounded to 13.
        ok = ec == std::errc() && ptr == v.data() + v.size() && value > 0 && value < 10000;
        size = static_cast<int>(std::lround(value));
      }
      if (ok) sizes.push_back(size);
    } else if (EqualsNoCase(tag, "/size")) {
      ok = !sizes.empty();
      if (ok) sizes.pop_back();
    } else if (tag.size() >= 6 && EqualsNoCase(tag.substr(0, 6), "color=")) {
      RichColor c;
      ok = ParseRichColor(Unquote(tag.substr(6)), c);
      if (ok) colors.push_back(c);
    } else if (EqualsNoCase(tag, "/color")) {
      ok = !colors.empty();
      if (ok) colors.pop_back();
    } else {
      ok = false;
    }
    if (!ok) {
      // Steps past the '<' only and leaves literalStart alone, so the refused tag is output with
      // the text around it.
      ++i;
      continue;
    }
    // The text before the tag is added with the old style index, so this has to happen before
    // setStyle.
    AppendText(p, text.substr(literalStart, i - literalStart), styleIndex);
    // The style is worked out from the stacks and counts rather than undone, so tags may close out
    // of order: in <b><color=red>x</b>y</color> the y is red and not bold.
    next.size = sizes.empty() ? baseSize : sizes.back();
    next.color = colors.empty() ? baseColor : colors.back();
    next.tagged = !colors.empty();
    next.bold = baseBold || bold > 0;
    next.italic = baseItalic || italic > 0;
    setStyle(next);
    i = close + 1;
    literalStart = i;
  }
  AppendText(p, text.substr(literalStart), styleIndex);
}

}  // namespace

// Accepts '#' with six or eight hex digits, alpha being 255 when left out, or a name in any case.
// On failure out is not touched.
bool ParseRichColor(std::string_view text, RichColor& out) {
  if (!text.empty() && text[0] == '#') {
    if (text.size() != 7 && text.size() != 9) return false;
    uint8_t bytes[4] = {0, 0, 0, 255};
    // Takes two digits at a time after the '#': "#ff8000" runs with k = 0, 2 and 4 and gives 255,
    // 128, 0.
    for (size_t k = 0; k + 1 < text.size(); k += 2) {
      int hi = HexDigit(text[k + 1]), lo = HexDigit(text[k + 2]);
      if (hi < 0 || lo < 0) return false;
      bytes[k / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
  }
  for (const auto& named : kNamedColors) {
    if (EqualsNoCase(text, named.name)) {
      out = {static_cast<uint8_t>(named.rgba >> 24), static_cast<uint8_t>(named.rgba >> 16),
             static_cast<uint8_t>(named.rgba >> 8), static_cast<uint8_t>(named.rgba)};
      return true;
    }
  }
  return false;
}

// Joins neighbouring atoms of the same style index into runs. No fonts are consulted, so
// characters needing a fallback are not split off here.
std::vector<RichRun> ParseRichText(std::string_view text, int baseSize, RichColor baseColor) {
  Parsed p;
  Parse(text, baseSize, baseColor, false, false, true, p);
  std::vector<RichRun> runs;
  for (size_t k = 0; k < p.atoms.size(); ++k) {
    const Atom& a = p.atoms[k];
    const Style& s = p.styles[a.style];
    if (runs.empty() || k == 0 || p.atoms[k - 1].style != a.style)
      runs.push_back({std::string(), s.size, s.color, s.bold, s.italic});
    runs.back().text.append(p.plain, a.start, a.len);
  }
  return runs;
}

// Resets out first, so it can be reused. If the base font or the font of any style cannot be
// found, even without bold and italic, it returns with fontMissing set and no pieces.
void LayoutText(std::string_view text, const TextSettings& settings, int boxWidth, int boxHeight, TextLayout& out) {
  out.pieces.clear();
  out.lines.clear();
  out.width = out.height = 0;
  out.fontMissing = false;

  FontLibrary& fonts = FontLibrary::Get();
  Font* baseFont = fonts.Find(settings.font, settings.fontSize, settings.bold, settings.italic);
  if (!baseFont && (settings.bold || settings.italic)) baseFont = fonts.Find(settings.font, settings.fontSize);
  if (!baseFont) {
    out.fontMissing = true;
    return;
  }
  // Kept between calls on a thread so its buffers are reused; Parse clears the contents.
  thread_local Parsed p;
  Parse(text, settings.fontSize, settings.color, settings.bold, settings.italic, settings.richText, p);
  std::vector<Font*> styleFonts(p.styles.size());
  for (size_t k = 0; k < p.styles.size(); ++k) {
    const Style& s = p.styles[k];
    Font* f = fonts.Find(settings.font, s.size, s.bold, s.italic);
    if (!f && (s.bold || s.italic)) f = fonts.Find(settings.font, s.size);
    if (!f) {
      out.fontMissing = true;
      return;
    }
    styleFonts[k] = f;
  }
  // Runs once every style has its font and before anything is measured, because it changes the
  // style index of atoms.
  UseFallbackFonts(p, styleFonts, fonts);

  const bool wrap = settings.wrap && boxWidth > 0;
  const std::vector<Atom>& atoms = p.atoms;
  const size_t n = atoms.size();
  float spacing = settings.lineSpacing > 0 ? settings.lineSpacing : 1.0f;
  int lineTop = 0;
  int lineIndex = 0;

  // How far a piece moves the pen: its shaped width, except that a slanted piece's overhang does not push the
  // next piece away (the overhang still counts towards the line's width).
  auto pieceAdvance = [&](size_t a, size_t b, int shapedWidth) {
    Font* f = styleFonts[atoms[a].style];
    if (!f->Italic()) return shapedWidth;
    int sum = 0;
    for (size_t k = a; k < b; ++k) sum += f->Advance(atoms[k].cp);
    return std::min(sum, shapedWidth);
  };

  // Lays out atoms a to b as one line. Spaces at its end are dropped and do not count towards its
  // width; a line with nothing left takes its height from the base font.
  auto emitLine = [&](size_t a, size_t b) {
    size_t end = b;
    while (end > a && IsSpace(atoms[end - 1].cp)) --end;
    int height = 0, ascent = 0;
    for (size_t k = a; k < end; ++k) {
      height = std::max(height, styleFonts[atoms[k].style]->Height());
      ascent = std::max(ascent, styleFonts[atoms[k].style]->Ascent());
    }
    if (end == a) {
      height = baseFont->Height();
      ascent = baseFont->Ascent();
    }
    // lineTop is already below the previous line, so only the extra spacing is added: a height of
    // 20 at spacing 1.5 adds 10, putting the tops 30 apart.
    if (lineIndex > 0) lineTop += static_cast<int>(std::lround(out.lines.back().height * (spacing - 1.0f)));
    int x = 0, right = 0;
    size_t k = a;
    while (k < end) {
      size_t j = k + 1;
      while (j < end && atoms[j].style == atoms[k].style) ++j;
      Font* f = styleFonts[atoms[k].style];
      TextPiece piece;
      piece.font = f;
      // Atoms are appended in order without gaps, so a run of them is one slice of the plain text,
      // measured as a whole to include shaping.
      piece.text.assign(p.plain, atoms[k].start, atoms[j - 1].start + atoms[j - 1].len - atoms[k].start);
      piece.color = p.styles[atoms[k].style].color;
      piece.baseColor = !p.styles[atoms[k].style].tagged;
      piece.colorGlyphs = f->ColorGlyphs();
      piece.width = f->Measure(piece.text);
      piece.height = f->Height();
      piece.x = x;
      // Puts all pieces on one baseline: on a line with ascent 30, a piece with ascent 20 starts
      // 10 lower.
      piece.y = lineTop + ascent - f->Ascent();
      piece.line = lineIndex;
      right = std::max(right, x + piece.width);
      x += pieceAdvance(k, j, piece.width);
      out.pieces.push_back(std::move(piece));
      k = j;
    }
    x = std::max(x, right);
    out.lines.push_back({lineTop, x, height});
    out.width = std::max(out.width, x);
    lineTop += height;
    ++lineIndex;
  };

  // Moves the pen just as emitLine does; the two must stay in step, or a line judged to fit would
  // be drawn wider than the box.
  auto measureRange = [&](size_t a, size_t b) {
    int x = 0, right = 0;
    for (size_t k = a; k < b;) {
      size_t j = k + 1;
      while (j < b && atoms[j].style == atoms[k].style) ++j;
      int w = styleFonts[atoms[k].style]->Measure(
          std::string_view(p.plain).substr(atoms[k].start, atoms[j - 1].start + atoms[j - 1].len - atoms[k].start));
      right = std::max(right, x + w);
      x += pieceAdvance(k, j, w);
      k = j;
    }
    return std::max(x, right);
  };

  size_t lineStart = 0;
  size_t lastBreak = 0;  // the atom a line may start with; 0 = none in this line
  int x = 0;
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = atoms[i].cp;
    if (cp == '\n') {
      emitLine(lineStart, i);
      lineStart = i + 1;
      lastBreak = 0;
      x = 0;
      continue;
    }
    // Noted before the overflow test, so a line can break right in front of the character that
    // does not fit.
    if (i > lineStart && CanBreakBetween(atoms[i - 1].cp, cp)) lastBreak = i;
    int advance = styleFonts[atoms[i].style]->Advance(cp);
    // Loops because the part carried over to a new line may still be too wide. Requiring i >
    // lineStart leaves at least one character on each line, so a box narrower than a glyph cannot
    // loop forever.
    while (wrap && !IsSpace(cp) && i > lineStart && x + advance > boxWidth) {
      // The advances only estimate; the shaped width decides, as it is what is drawn.
      int shaped = measureRange(lineStart, i + 1);
      if (shaped <= boxWidth) {
        // The advance is added again below, which leaves x at exactly the shaped width.
        x = shaped - advance;
        break;
      }
      // Zero can stand for no break, since a break always lies after lineStart.
      size_t breakAt = 0;
      if (lastBreak > lineStart)
        breakAt = lastBreak;
      else if (!IsClosing(cp) && atoms[i - 1].cp != 0xA0 && cp != 0xA0)
        breakAt = i;  // one word wider than the box: cut it
      if (breakAt) {
        emitLine(lineStart, breakAt);
        lineStart = breakAt;
        lastBreak = 0;
        x = 0;
        // Sums the atoms carried over from the old line, without atom i, whose advance is added
        // after the loop.
        for (size_t k = lineStart; k < i; ++k) x += styleFonts[atoms[k].style]->Advance(atoms[k].cp);
      } else {
        break;  // closing punctuation or a no-break space hangs past the edge
      }
    }
    x += advance;
  }
  // A final newline opens one more, empty line: "a\n" has two lines. An empty text has none and a
  // height of 0.
  if (lineStart < n || (n > 0 && atoms[n - 1].cp == '\n')) emitLine(lineStart, n);
  out.height = out.lines.empty() ? 0 : out.lines.back().y + out.lines.back().height;

  // Alignment inside the box.
  int column = static_cast<int>(settings.alignment) % 3;
  // The alignment value is read as row * 3 + column, so 5 is row 1, column 2.
  int row = static_cast<int>(settings.alignment) / 3;
  // May be negative: text 140 high in a box of 100 moves up by 20 when centred and by 40 when
  // aligned to the bottom, overflowing there instead of being cut.
  int dy = row == 0 ? 0 : row == 1 ? (boxHeight - out.height) / 2 : boxHeight - out.height;
  // Without a box width the lines are aligned against the widest of them.
  int width = boxWidth > 0 ? boxWidth : out.width;
  for (auto& line : out.lines) line.y += dy;
  for (auto& piece : out.pieces) {
    const TextLine& line = out.lines[piece.line];
    int dx = column == 0 ? 0 : column == 1 ? (width - line.width) / 2 : width - line.width;
    piece.x += dx;
    piece.y += dy;
  }
}

namespace {

// Everything LayoutText reads, with the text and font name borrowed (lookups) or owned (stored keys).
template <class Str>
struct LayoutKeyOf {
  Str text, font;
  int size, boxWidth, boxHeight;
  float lineSpacing;
  RichColor color;
  TextAnchor alignment;
  bool richText, wrap, bold, italic;
};
using LayoutKeyView = LayoutKeyOf<std::string_view>;
using LayoutKey = LayoutKeyOf<std::string>;

// The view borrows the strings of k and must not outlive it.
LayoutKeyView ViewOf(const LayoutKey& k) {
  return {k.text, k.font, k.size, k.boxWidth, k.boxHeight, k.lineSpacing, k.color, k.alignment,
          k.richText, k.wrap, k.bold, k.italic};
}

// Compares the numbers first, so the strings are read only when all else is equal. A new field has
// to be added here and to the hash, or different layouts would be taken for the same one.
bool SameKey(const LayoutKeyView& a, const LayoutKeyView& b) {
  return a.size == b.size && a.boxWidth == b.boxWidth && a.boxHeight == b.boxHeight &&
         a.lineSpacing == b.lineSpacing && a.color == b.color && a.alignment == b.alignment &&
         a.richText == b.richText && a.wrap == b.wrap && a.bold == b.bold && a.italic == b.italic &&
         a.text == b.text && a.font == b.font;
}

// Being transparent, as the equality below is too, lets a lookup use a view without building
// strings for the key.
struct LayoutKeyHash {
  using is_transparent = void;
  size_t operator()(const LayoutKeyView& k) const {
    size_t h = std::hash<std::string_view>{}(k.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string_view>{}(k.font));
    mix(static_cast<size_t>(k.size) * 31 + static_cast<size_t>(k.alignment));
    // Width goes in the upper half and height in the lower; the unsigned casts keep a negative
    // height from spreading its sign bits over the width.
    mix(static_cast<size_t>(static_cast<unsigned>(k.boxWidth)) << 32 ^ static_cast<unsigned>(k.boxHeight));
    uint32_t spacing = 0;
    std::memcpy(&spacing, &k.lineSpacing, sizeof spacing);
    mix(spacing);
    mix(static_cast<size_t>(k.color.r) | k.color.g << 8 | k.color.b << 16 | static_cast<size_t>(k.color.a) << 24 |
        static_cast<size_t>(k.richText) << 32 | static_cast<size_t>(k.wrap) << 33 |
        static_cast<size_t>(k.bold) << 34 | static_cast<size_t>(k.italic) << 35);
    return h;
  }
  size_t operator()(const LayoutKey& k) const { return (*this)(ViewOf(k)); }
};

struct LayoutKeyEqual {
  using is_transparent = void;
  bool operator()(const LayoutKeyView& a, const LayoutKey& b) const { return SameKey(a, ViewOf(b)); }
  bool operator()(const LayoutKey& a, const LayoutKeyView& b) const { return SameKey(ViewOf(a), b); }
  bool operator()(const LayoutKey& a, const LayoutKey& b) const { return SameKey(ViewOf(a), ViewOf(b)); }
};

struct LayoutCache {
  uint64_t generation = 0;
  std::unordered_map<LayoutKey, std::shared_ptr<const TextLayout>, LayoutKeyHash, LayoutKeyEqual> layouts;
};

// The cache, emptied first when the fonts changed since it was filled.
LayoutCache& Cache() {
  // One cache per thread, so no lock is needed and clearing or counting concerns the calling
  // thread only.
  thread_local LayoutCache cache;
  const uint64_t generation = FontLibrary::Get().Generation();
  // Stored pieces hold Font pointers and widths measured with them, so they cannot outlast a
  // change of fonts.
  if (cache.generation != generation) {
    cache.layouts.clear();
    cache.generation = generation;
  }
  return cache;
}

}  // namespace

// Returns a shared layout that callers must treat as fixed, since others may hold the same one.
std::shared_ptr<const TextLayout> CachedLayout(std::string_view text, const TextSettings& settings, int boxWidth,
                                               int boxHeight) {
  LayoutCache& cache = Cache();
  // The box height only moves lines that are not aligned to the top.
  if (static_cast<int>(settings.alignment) / 3 == 0) boxHeight = 0;
  // With top alignment the height in the key is 0, so boxes 100 and 200 high share one entry.
  const LayoutKeyView key{text, settings.font, settings.fontSize, boxWidth, boxHeight, settings.lineSpacing,
                          settings.color, settings.alignment, settings.richText, settings.wrap, settings.bold,
                          settings.italic};
  if (auto it = cache.layouts.find(key); it != cache.layouts.end()) return it->second;
  auto layout = std::make_shared<TextLayout>();
  LayoutText(text, settings, boxWidth, boxHeight, *layout);
  // A face found missing while laying out changes the generation: what is stored now is dropped on the next
  // call, as what the same call gives may change (a bold face falls back to a synthesised one).
  if (layout->fontMissing) return layout;
  // A full cache is emptied whole. Layouts still held elsewhere live on through their shared
  // pointers.
  if (cache.layouts.size() >= kLayoutCacheLimit) cache.layouts.clear();
  cache.layouts.emplace(LayoutKey{std::string(text), settings.font, settings.fontSize, boxWidth, boxHeight,
                                  settings.lineSpacing, settings.color, settings.alignment, settings.richText,
                                  settings.wrap, settings.bold, settings.italic},
                        layout);
  return layout;
}

void ClearLayoutCache() { Cache().layouts.clear(); }

size_t LayoutCacheSize() { return Cache().layouts.size(); }

// Wrapping, alignment and box are set to fixed values because they do not affect the result, so
// texts differing only in those share an entry. A missing font gives 0.
int PreferredWidth(std::string_view text, const TextSettings& settings) {
  TextSettings s = settings;
  s.wrap = false;
  s.alignment = TextAnchor::UpperLeft;
  return CachedLayout(text, s, 0, 0)->width;
}

// Keeps the wrap setting, unlike PreferredWidth, but a width of 0 or less still means no wrapping.
int PreferredHeight(std::string_view text, const TextSettings& settings, int width) {
  TextSettings s = settings;
  s.alignment = TextAnchor::UpperLeft;
  return CachedLayout(text, s, width, 0)->height;
}

}  // namespace engine
