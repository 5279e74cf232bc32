// Rich-text tags and line breaking with the real Noto Sans CJK faces.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FontLibrary::ResetForTests();
    ASSERT_TRUE(FontLibrary::Get().LoadConfig(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json"));
  }
  void TearDown() override { FontLibrary::ResetForTests(); }

  static TextSettings Settings(const char* font = "NotoSansKR-Medium", int size = 40) {
    TextSettings s;
    s.font = font;
    s.fontSize = size;
    return s;
  }

  static std::vector<std::string> Lines(const TextLayout& layout) {
    std::vector<std::string> lines(layout.lines.size());
    for (const auto& piece : layout.pieces) lines[piece.line] += piece.text;
    return lines;
  }

  static int Width(const char* font, int size, const std::string& text) {
    return FontLibrary::Get().Find(font, size)->Measure(text);
  }
};

TEST_F(TextLayoutTest, AFontConfigurationThatCannotBeReadIsLoggedAndKeepsTheMap) {
  LogCapture log;
  EXPECT_FALSE(FontLibrary::Get().LoadConfig(TL_BUILD_DIR "/no-such-folder/fonts.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Fonts: cannot read"));
  EXPECT_TRUE(FontLibrary::Get().HasName("NotoSansKR-Medium"));
}

TEST_F(TextLayoutTest, RichTagsNestAndUnknownTagsStayText) {
  const RichColor base{1, 2, 3, 255};
  struct Run {
    std::string text;
    int size;
    RichColor color;
    bool bold, italic;
  };
  struct Case {
    std::string input;
    std::vector<Run> runs;
  };
  const RichColor red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  const std::vector<Case> cases = {
      {"a<b>b<i>c</i></b>d", {{"a", 30, base, false, false}, {"b", 30, base, true, false},
                              {"c", 30, base, true, true}, {"d", 30, base, false, false}}},
      {"<size=60>big<size=>mid</size>big</size>x",
       {{"big", 60, base, false, false}, {"mid", 30, base, false, false}, {"big", 60, base, false, false},
        {"x", 30, base, false, false}}},
      {"<color=#FF000080>half</color><color=#00FF00>open",
       {{"half", 30, {255, 0, 0, 128}, false, false}, {"open", 30, {0, 255, 0, 255}, false, false}}},
      {"<color=red>r<color=blue>b</color>r</color>",
       {{"r", 30, red, false, false}, {"b", 30, blue, false, false}, {"r", 30, red, false, false}}},
      {"<u>x</u> </b>y <size=abc>z <color=#12345>w",
       {{"<u>x</u> </b>y <size=abc>z <color=#12345>w", 30, base, false, false}}},
      {"a < b > c <b", {{"a < b > c <b", 30, base, false, false}}},
      {"<<b>x</b>>", {{"<", 30, base, false, false}, {"x", 30, base, true, false}, {">", 30, base, false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto runs = ParseRichText(c.input, 30, base);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t k = 0; k < runs.size(); ++k) {
      EXPECT_EQ(runs[k].text, c.runs[k].text);
      EXPECT_EQ(runs[k].size, c.runs[k].size);
      EXPECT_EQ(runs[k].color, c.runs[k].color);
      EXPECT_EQ(runs[k].bold, c.runs[k].bold);
      EXPECT_EQ(runs[k].italic, c.runs[k].italic);
    }
  }
}

TEST_F(TextLayoutTest, ColourNamesAndHexForms) {
  struct Case {
    const char* text;
    bool ok;
    RichColor color;
  };
  const Case cases[] = {
      {"#FFC857", true, {0xFF, 0xC8, 0x57, 0xFF}}, {"#ffc85780", true, {0xFF, 0xC8, 0x57, 0x80}},
      {"red", true, {255, 0, 0, 255}},             {"White", true, {255, 255, 255, 255}},
      {"orange", true, {255, 165, 0, 255}},        {"grey", true, {128, 128, 128, 255}},
      {"#FFC85", false, {}},                       {"#GGGGGG", false, {}},
      {"reddish", false, {}},                      {"", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RichColor out{9, 9, 9, 9};
    EXPECT_EQ(ParseRichColor(c.text, out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.color);
    }
  }
}

// Each box is just wide enough for `fits`, measured with the same face.
TEST_F(TextLayoutTest, ChineseWrapsBetweenCharactersKoreanBetweenWordsAndBothKeepPunctuationRules) {
  struct Case {
    const char* font;
    std::string text;
    std::string fits;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      // A Korean word wider than the box is cut, as any word is.
      {"NotoSansKR-Medium", "가나다라마바사아자차", "가나다라마", {"가나다라마", "바사아자차"}},
      {"NotoSansKR-Medium", "안녕하세요 반갑습니다", "안녕하세요 ", {"안녕하세요", "반갑습니다"}},
      // Korean breaks between words, never inside one that would still fit on the next line.
      {"NotoSansKR-Medium", "안녕하세요 반갑습니다", "안녕하세요 반", {"안녕하세요", "반갑습니다"}},
      {"NotoSansKR-Medium", "오늘 밤에는 편지를 쓸 거예요", "오늘 밤에는 편지", {"오늘 밤에는", "편지를 쓸 거예요"}},
      // The comma may not start a line: the character before it moves down with it.
      {"NotoSansSC-Medium", "我们今天去公园，好吗？", "我们今天去公园", {"我们今天去公", "园，好吗？"}},
      {"NotoSansSC-Medium", "我们今天去公园好吗？", "我们今天去公园好吗", {"我们今天去公园好", "吗？"}},
      // An opening bracket may not end a line.
      {"NotoSansSC-Medium", "一二三四「五六」", "一二三四「", {"一二三四", "「五六」"}},
      {"NotoSansKR-Medium", "첫째 줄\n둘째 줄", "첫째 줄 둘째 줄 더", {"첫째 줄", "둘째 줄"}},
      // A quote stays with the syllable it closes; the quoted word, wider than the box, is cut.
      {"NotoSansKR-Medium", "그가 \"안녕하세요\"라고 했다", "그가 \"안녕하세요", {"그가", "\"안녕하세요\"라", "고 했다"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int box = Width(c.font, 40, c.fits) + 1;
    TextLayout layout;
    LayoutText(c.text, Settings(c.font), box, 0, layout);
    EXPECT_EQ(Lines(layout), c.lines);
    for (const auto& line : layout.lines) EXPECT_LE(line.width, box);
  }
}

TEST_F(TextLayoutTest, LatinWrapsAtSpacesAndNoBreakSpaceHolds) {
  const char* font = "NotoSansKR-Medium";
  struct Case {
    std::string text;
    std::string fits;  // the box is just wide enough for this
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"The quick brown fox jumps over", "The quick brown", {"The quick brown", "fox jumps over"}},
      {"wwwwww bb\u00A0cc", "wwwwww bb", {"wwwwww", "bb\u00A0cc"}},
      {"wwwwww bb cc", "wwwwww bb", {"wwwwww bb", "cc"}},
      {"Hello, world. Bye", "Hello, world.", {"Hello, world.", "Bye"}},
      {"a (bracket) here", "a (bracket", {"a", "(bracket)", "here"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TextLayout layout;
    LayoutText(c.text, Settings(font), Width(font, 40, c.fits) + 2, 0, layout);
    EXPECT_EQ(Lines(layout), c.lines);
  }

  // A word wider than the box is cut rather than drawn past the edge.
  TextLayout layout;
  LayoutText("Supercalifragilistic", Settings(font), 120, 0, layout);
  ASSERT_GT(layout.lines.size(), 1u);
  std::string joined;
  for (const auto& line : Lines(layout)) joined += line;
  EXPECT_EQ(joined, "Supercalifragilistic");
  for (const auto& line : layout.lines) EXPECT_LE(line.width, 120);
}

TEST_F(TextLayoutTest, PreferredSizesFollowTheLayout) {
  TextSettings s = Settings();
  const std::string text = "Line one\nand the <size=60>second</size> line";
  int width = PreferredWidth(text, s);
  TextLayout oneLine;
  LayoutText(text, s, 0, 0, oneLine);
  EXPECT_EQ(width, oneLine.width);
  ASSERT_EQ(oneLine.lines.size(), 2u);
  // The larger size makes its line taller.
  EXPECT_GT(oneLine.lines[1].height, oneLine.lines[0].height);
  // At its own preferred width the text does not wrap further; narrower, it takes more lines.
  EXPECT_EQ(PreferredHeight(text, s, width), oneLine.height);
  EXPECT_GT(PreferredHeight(text, s, width / 2), oneLine.height);

  s.lineSpacing = 1.5f;
  TextLayout spaced;
  LayoutText(text, s, 0, 0, spaced);
  EXPECT_EQ(spaced.height, oneLine.height + static_cast<int>(std::lround(oneLine.lines[0].height * 0.5)));
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
  TextSettings s = Settings();
  TextLayout left, centre, right;
  const std::string text = "wide line here\nshort";
  LayoutText(text, s, 600, 400, left);
  s.alignment = TextAnchor::MiddleCenter;
  LayoutText(text, s, 600, 400, centre);
  s.alignment = TextAnchor::LowerRight;
  LayoutText(text, s, 600, 400, right);
  ASSERT_EQ(left.pieces.size(), 2u);
  ASSERT_EQ(centre.pieces.size(), 2u);
  ASSERT_EQ(right.pieces.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const TextPiece& l = left.pieces[k];
    EXPECT_EQ(l.x, 0);
    EXPECT_EQ(centre.pieces[k].x, (600 - l.width) / 2);
    EXPECT_EQ(right.pieces[k].x, 600 - l.width);
    EXPECT_EQ(centre.pieces[k].y, l.y + (400 - left.height) / 2);
    EXPECT_EQ(right.pieces[k].y, l.y + 400 - left.height);
  }
}

TEST_F(TextLayoutTest, MissingFontGivesNothingAndLogsOnce) {
  LogCapture log;
  TextLayout layout;
  for (int k = 0; k < 3; ++k) {
    LayoutText("hello", Settings("NoSuchFont-Medium"), 300, 0, layout);
    EXPECT_TRUE(layout.fontMissing);
    EXPECT_TRUE(layout.pieces.empty());
    EXPECT_EQ(layout.height, 0);
  }
  EXPECT_EQ(log.Count("NoSuchFont-Medium"), 1u);

  // A name whose file is gone is missing too.
  FontLibrary::Get().SetFace("Gone", {"/nonexistent/font.ttf", 0});
  LayoutText("hello", Settings("Gone"), 300, 0, layout);
  EXPECT_TRUE(layout.fontMissing);
  EXPECT_TRUE(FontLibrary::Get().IsMissing("Gone"));
}

// Every size of a face is drawn through one opening of it; what each size measures and draws must be what a
// separate opening at that size gives, however the sizes take turns.
TEST_F(TextLayoutTest, OneOpeningOfAFaceServesEverySizeAsSeparateOpeningsWould) {
  const char* file = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const std::string text = "Whisper 안녕하세요 你好，世界";
  struct Case {
    int size;
    bool bold;
  };
  const std::vector<Case> cases = {{24, false}, {56, false}, {40, true}, {24, false}, {40, false}, {56, true}};
  FontLibrary& fonts = FontLibrary::Get();
  ASSERT_NE(fonts.Find("NotoSansKR-Medium", 40), nullptr);  // starts SDL_ttf
  auto pixels = [](SDL_Surface* s) {
    std::vector<uint8_t> out;
    if (!s) return out;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
      out.insert(out.end(), row, row + s->w * 4);
    }
    return out;
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "size " << c.size << (c.bold ? " bold" : "") << ", round " << round);
      TTF_Font* alone = TTF_OpenFontIndex(file, c.size, 1);
      ASSERT_NE(alone, nullptr);
      TTF_SetFontStyle(alone, c.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
      TTF_SetFontHinting(alone, TTF_HINTING_LIGHT);
      // This name has no "-Bold" sibling: its bold is synthesised from the same file.
      Font* font = fonts.Find("OpenSans-Regular", c.size, c.bold);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->Ascent(), TTF_FontAscent(alone));
      EXPECT_EQ(font->Height(), TTF_FontHeight(alone));
      int w = 0, h = 0;
      ASSERT_EQ(TTF_SizeUTF8(alone, text.c_str(), &w, &h), 0);
      EXPECT_EQ(font->Measure(text), w);
      int minx, maxx, miny, maxy, advance = 0;
      TTF_GlyphMetrics32(alone, U'한', &minx, &maxx, &miny, &maxy, &advance);
      EXPECT_EQ(font->Advance(U'한'), advance);
      SDL_Surface* expected = TTF_RenderUTF8_Blended(alone, text.c_str(), SDL_Color{255, 255, 255, 255});
      SDL_Surface* drawn = TTF_RenderUTF8_Blended(font->Ttf(), text.c_str(), SDL_Color{255, 255, 255, 255});
      ASSERT_TRUE(expected && drawn);
      EXPECT_EQ(drawn->w, expected->w);
      EXPECT_EQ(drawn->h, expected->h);
      EXPECT_TRUE(pixels(drawn) == pixels(expected));
      SDL_FreeSurface(expected);
      SDL_FreeSurface(drawn);
      TTF_CloseFont(alone);
    }
  }
  // Names mapped to the same file and face share its openings, however many sizes they draw; another face or
  // style has its own.
  const OpenFace& face = fonts.Find("NotoSansKR-Medium", 30)->Face();
  EXPECT_EQ(&fonts.Find("NotoSansKR-Regular", 44)->Face(), &face);
  EXPECT_EQ(&fonts.Find("OpenSans-Regular", 52)->Face(), &face);
  EXPECT_EQ(face.Openings(), OpenFace::kOpenings);
  EXPECT_NE(&fonts.Find("NotoSansSC-Medium", 30)->Face(), &face);
  EXPECT_NE(&fonts.Find("NotoSansKR-Medium", 30, true)->Face(), &face);
  EXPECT_NE(fonts.Find("NotoSansKR-Medium", 30), fonts.Find("NotoSansKR-Medium", 44));
  // Two sizes drawn in turns keep an opening each.
  TTF_Font* small = fonts.Find("NotoSansKR-Medium", 30)->Ttf();
  TTF_Font* large = fonts.Find("NotoSansKR-Medium", 44)->Ttf();
  EXPECT_NE(small, large);
  EXPECT_EQ(fonts.Find("NotoSansKR-Medium", 30)->Ttf(), small);
  EXPECT_EQ(TTF_FontHeight(small), fonts.Find("NotoSansKR-Medium", 30)->Height());
}

}  // namespace
}  // namespace engine
