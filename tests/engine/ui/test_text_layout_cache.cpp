// Cached text layouts: a hit is the layout a fresh LayoutText makes, anything that changes the layout misses,
// and a change of fonts or a face found missing never leaves a stale layout behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

// Builds each layout twice, once through CachedLayout and once directly with LayoutText, and
// compares the two by value, while shared_ptr equality tells a hit from a separately made layout.
// The cache and the FontLibrary are state shared by the whole process, so the fixture resets both
// around each test; otherwise size counts and misses would depend on which test ran before. The
// tests go on to remap faces, replace the library, ask for fonts that cannot be opened and
// overfill the cache.
class TextLayoutCacheTest : public ::testing::Test {
 protected:
  // The library is reset before the fonts map is loaded, since a reset would discard the map. A
  // failed ASSERT here makes gtest skip the test body, but TearDown still runs.
  void SetUp() override {
    FontLibrary::ResetForTests();
    ClearLayoutCache();
    ASSERT_TRUE(FontLibrary::Get().LoadConfig(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json"));
  }
  // Pieces hold plain Font pointers, so the cached layouts go before the library whose fonts they
  // point to.
  void TearDown() override {
    ClearLayoutCache();
    FontLibrary::ResetForTests();
  }

  static TextSettings Settings(const char* font = "NotoSansKR-Medium", int size = 40) {
    TextSettings s;
    s.font = font;
    s.fontSize = size;
    return s;
  }

  // Goes past CachedLayout to give the reference result. A width of 0 sets no wrapping limit, and
  // a height of 0 gives no box to align in.
  static TextLayout Fresh(const std::string& text, const TextSettings& s, int w, int h) {
    TextLayout layout;
    LayoutText(text, s, w, h, layout);
    return layout;
  }

  // The ASSERTs on the sizes guard the loops, which index b with a's count. A failed ASSERT
  // returns only from this helper, so the calling test carries on.
  static void ExpectSame(const TextLayout& a, const TextLayout& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.fontMissing, b.fontMissing);
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (size_t k = 0; k < a.lines.size(); ++k) {
      EXPECT_EQ(a.lines[k].y, b.lines[k].y);
      EXPECT_EQ(a.lines[k].width, b.lines[k].width);
      EXPECT_EQ(a.lines[k].height, b.lines[k].height);
    }
    ASSERT_EQ(a.pieces.size(), b.pieces.size());
    for (size_t k = 0; k < a.pieces.size(); ++k) {
      SCOPED_TRACE(k);
      const TextPiece &p = a.pieces[k], &q = b.pieces[k];
      // Compares addresses: equal layouts must draw through the same Font object of the library,
      // not merely through fonts that look alike.
      EXPECT_EQ(p.font, q.font);
      EXPECT_EQ(p.text, q.text);
      EXPECT_EQ(p.color, q.color);
      EXPECT_EQ(p.baseColor, q.baseColor);
      EXPECT_EQ(p.x, q.x);
      EXPECT_EQ(p.y, q.y);
      EXPECT_EQ(p.width, q.width);
      EXPECT_EQ(p.height, q.height);
      EXPECT_EQ(p.line, q.line);
    }
  }
};

TEST_F(TextLayoutCacheTest, AHitIsTheLayoutAFreshOneMakes) {
  struct Case {
    const char* name;
    std::string text;
    TextSettings settings;
    int width, height;
  };
  TextSettings centred = Settings();
  centred.alignment = TextAnchor::MiddleCenter;
  TextSettings spaced = Settings("NotoSansSC-Medium", 32);
  spaced.lineSpacing = 1.5f;
  TextSettings plain = Settings();
  plain.richText = false;
  TextSettings boldItalic = Settings();
  boldItalic.bold = boldItalic.italic = true;
  TextSettings lowerRight = Settings();
  lowerRight.alignment = TextAnchor::LowerRight;
  const std::vector<Case> cases = {
      {"one line", "Hello world", Settings(), 0, 0},
      {"wrapped", "did you hear that, Mina? The lights went out on the whole street at once.", Settings(), 300, 0},
      {"tags", "<b>bold</b> and <i>slanted</i> <color=#ff0000>red</color> <size=60>big</size> end", Settings(),
       400, 0},
      {"hangul", "안녕하세요, 반갑습니다. 오늘은 날씨가 좋네요! 「정말?」", Settings(), 250, 0},
      {"centred in a box", "two\nlines", centred, 600, 400},
      {"lower right", "a short one that wraps", lowerRight, 200, 500},
      {"spaced lines", "a\nb\n\nc", spaced, 0, 0},
      {"tags as text", "<b>kept</b> as written", plain, 300, 0},
      {"bold italic base", "slanted and heavy", boldItalic, 0, 0},
      {"empty", "", Settings(), 300, 0},
      {"no-break spaces", "word\u00a0word\u00a0word\u00a0word\u00a0word", Settings(), 150, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout fresh = Fresh(c.text, c.settings, c.width, c.height);
    std::shared_ptr<const TextLayout> first = CachedLayout(c.text, c.settings, c.width, c.height);
    ASSERT_NE(first, nullptr);
    ExpectSame(*first, fresh);
    std::shared_ptr<const TextLayout> again = CachedLayout(c.text, c.settings, c.width, c.height);
    // Because `first` is still held, its address cannot be reused, so equal pointers prove that
    // nothing was laid out again.
    EXPECT_EQ(again, first);
  }
  // The measuring helpers answer from the same layouts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The preferred width ignores the case's own box: "wrapped" is measured as one unbroken line,
    // not at its 300 pixels. For the height below, the wrap width stays and only the alignment and
    // box height are dropped, so "centred in a box" is measured at width 600 without the 400.
    TextSettings oneLine = c.settings;
    oneLine.wrap = false;
    oneLine.alignment = TextAnchor::UpperLeft;
    EXPECT_EQ(PreferredWidth(c.text, c.settings), Fresh(c.text, oneLine, 0, 0).width);
    TextSettings top = c.settings;
    top.alignment = TextAnchor::UpperLeft;
    EXPECT_EQ(PreferredHeight(c.text, c.settings, c.width), Fresh(c.text, top, c.width, 0).height);
  }
}

TEST_F(TextLayoutCacheTest, AnythingThatChangesTheLayoutMisses) {
  const std::string text = "did you hear that, <b>Mina</b>? The lights went out.";
  TextSettings base = Settings();
  // Vertical centring makes the box height matter: for a text that fits, going from 300 to 400
  // moves every line down by 50. With top alignment the height variant below would not be a miss.
  base.alignment = TextAnchor::MiddleLeft;
  const int width = 320, height = 300;
  std::shared_ptr<const TextLayout> original = CachedLayout(text, base, width, height);

  struct Variant {
    const char* name;
    std::string text;
    TextSettings settings;
    int width, height;
  };
  // Applies one change to a copy of `base`, so a variant built with it differs from the original
  // in that setting alone and a miss can be traced to it.
  auto with = [&](auto change) {
    TextSettings s = base;
    change(s);
    return s;
  };
  const std::vector<Variant> variants = {
      {"text", text + "!", base, width, height},
      {"width", text, base, width - 40, height},
      {"height of a centred text", text, base, width, height + 100},
      {"font", text, with([](TextSettings& s) { s.font = "NotoSansSC-Medium"; }), width, height},
      {"size", text, with([](TextSettings& s) { s.fontSize = 41; }), width, height},
      {"bold", text, with([](TextSettings& s) { s.bold = true; }), width, height},
      {"italic", text, with([](TextSettings& s) { s.italic = true; }), width, height},
      {"line spacing", text, with([](TextSettings& s) { s.lineSpacing = 1.25f; }), width, height},
      {"alignment", text, with([](TextSettings& s) { s.alignment = TextAnchor::MiddleRight; }), width, height},
      {"colour", text, with([](TextSettings& s) { s.color = RichColor{10, 20, 30, 255}; }), width, height},
      {"rich text off", text, with([](TextSettings& s) { s.richText = false; }), width, height},
      {"wrap off", text, with([](TextSettings& s) { s.wrap = false; }), width, height},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    std::shared_ptr<const TextLayout> other = CachedLayout(v.text, v.settings, v.width, v.height);
    EXPECT_NE(other, original);
    ExpectSame(*other, Fresh(v.text, v.settings, v.width, v.height));
  }
  // The twelve variants were stored beside the original, not in its place, so it is still found.
  EXPECT_EQ(CachedLayout(text, base, width, height), original);

  // A text aligned to the top is laid out alike in any box height: those share one layout.
  TextSettings top = Settings();
  // The trailing underscore is needed because `short` is a C++ keyword.
  std::shared_ptr<const TextLayout> short_ = CachedLayout(text, top, width, 100);
  std::shared_ptr<const TextLayout> tall = CachedLayout(text, top, width, 900);
  EXPECT_EQ(tall, short_);
  ExpectSame(*tall, Fresh(text, top, width, 900));
}

TEST_F(TextLayoutCacheTest, AFaceMappedAgainLaysOutAnew) {
  const std::string text = "Line 12;did you hear that?";
  const TextSettings s = Settings();
  std::shared_ptr<const TextLayout> before = CachedLayout(text, s, 300, 0);
  // Kept only to compare addresses; it is not read through once the face has been mapped again.
  const Font* oldFont = before->pieces.at(0).font;

  // Text, settings and box stay the same, so a cache that looked at those alone would hand back
  // `before`.
  FontLibrary::Get().SetFace("NotoSansKR-Medium", {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2});
  std::shared_ptr<const TextLayout> after = CachedLayout(text, s, 300, 0);
  EXPECT_NE(after, before);
  ASSERT_FALSE(after->pieces.empty());
  EXPECT_NE(after->pieces[0].font, oldFont);
  ExpectSame(*after, Fresh(text, s, 300, 0));

  // A fresh library (as after a reset) never sees the layouts of the one before.
  FontLibrary::ResetForTests();
  // ClearLayoutCache is not called here, so the count of zero below has to come from replacing the
  // library. `before` and `after` still carry font pointers from the old one and must not be drawn
  // or compared piece by piece from here on.
  ASSERT_TRUE(FontLibrary::Get().LoadConfig(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json"));
  EXPECT_EQ(LayoutCacheSize(), 0u);
  std::shared_ptr<const TextLayout> reset = CachedLayout(text, s, 300, 0);
  ExpectSame(*reset, Fresh(text, s, 300, 0));
  // One lookup adds one entry; the Fresh call adds none.
  EXPECT_EQ(LayoutCacheSize(), 1u);
}

TEST_F(TextLayoutCacheTest, MissingFacesAreNeverCached) {
  // The check is for growth, so it does not rely on the cache being empty at this point.
  const size_t before = LayoutCacheSize();
  for (int k = 0; k < 2; ++k) {
    std::shared_ptr<const TextLayout> missing = CachedLayout("hello", Settings("NoSuchFont-Medium"), 300, 0);
    EXPECT_TRUE(missing->fontMissing);
    EXPECT_TRUE(missing->pieces.empty());
  }
  EXPECT_EQ(LayoutCacheSize(), before);

  // A bold sibling whose file is gone: the first layout finds it missing and draws the bold words in the
  // regular face; from then on bold is synthesised. The second call must give the synthesised one, as a
  // fresh layout does, not what the first made.
  FontLibrary::Get().SetFace("Odd-Medium", {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 1});
  FontLibrary::Get().SetFace("Odd-Bold", {"/nonexistent/Odd-Bold.ttf", 0});
  const std::string text = "plain <b>heavy</b>";
  const TextSettings s = Settings("Odd-Medium");
  // This has to be the first layout with these names. A Fresh call before it would itself find the
  // bold file missing, and the regular-face result checked below would never appear.
  std::shared_ptr<const TextLayout> first = CachedLayout(text, s, 0, 0);
  ASSERT_EQ(first->pieces.size(), 2u);
  EXPECT_FALSE(first->pieces[1].font->Bold());
  std::shared_ptr<const TextLayout> second = CachedLayout(text, s, 0, 0);
  const TextLayout fresh = Fresh(text, s, 0, 0);
  ASSERT_EQ(fresh.pieces.size(), 2u);
  EXPECT_TRUE(fresh.pieces[1].font->Bold());
  ExpectSame(*second, fresh);
  // Once the missing sibling is known the result is stable, so the second layout is cached and
  // returned again.
  EXPECT_EQ(CachedLayout(text, s, 0, 0), second);
}

TEST_F(TextLayoutCacheTest, TheCacheStaysWithinItsLimit) {
  const TextSettings s = Settings("NotoSansKR-Medium", 20);
  std::shared_ptr<const TextLayout> kept = CachedLayout("kept", s, 0, 0);
  // The `<=` makes limit + 1 texts, and "kept" is one more: with a limit of 4, six distinct
  // layouts would pass through, two more than fit.
  for (size_t k = 0; k <= kLayoutCacheLimit; ++k) {
    CachedLayout("t" + std::to_string(k), s, 0, 0);
    // Checked after each insertion, so going over the limit even briefly fails, and ASSERT stops
    // at the first such step.
    ASSERT_LE(LayoutCacheSize(), kLayoutCacheLimit);
  }
  // Layouts handed out stay whole after the cache let them go.
  ExpectSame(*kept, Fresh("kept", s, 0, 0));
  // Holds whether "t7" is still cached or is laid out anew. The temporary shared_ptr lives until
  // the full expression ends, which keeps the layout alive during the comparison.
  ExpectSame(*CachedLayout("t7", s, 0, 0), Fresh("t7", s, 0, 0));
}

}  // namespace
}  // namespace engine
