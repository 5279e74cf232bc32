// Fonts found through fontconfig by family and style, and the colour-emoji fallback for characters the
// text's own font lacks.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

using test::PixelAt;

TEST(FontFamilyTest, FamilyAndStyleNameTheInstalledFaceAndAnUnknownFamilyIsNotSubstituted) {
  struct Case {
    const char* family;
    const char* style;
    const char* file;
    int index;
  };
  const Case cases[] = {
      {"Noto Sans CJK KR", "Regular", "NotoSansCJK-Regular.ttc", 1},
      {"Noto Sans CJK SC", "Regular", "NotoSansCJK-Regular.ttc", 2},
      {"Noto Sans CJK SC", "Bold", "NotoSansCJK-Bold.ttc", 2},
      {"noto sans cjk jp", "Bold", "NotoSansCJK-Bold.ttc", 0},
      {"Noto Color Emoji", "", "NotoColorEmoji.ttf", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    FontFace face;
    std::string why;
    ASSERT_TRUE(FindFontByFamily(c.family, c.style, face, why)) << why;
    EXPECT_TRUE(face.file.ends_with(std::string("/") + c.file)) << face.file;
    EXPECT_EQ(face.index, c.index);
  }
  // fontconfig offers its nearest font for any family; that is not the font asked for.
  FontFace face;
  std::string why;
  EXPECT_FALSE(FindFontByFamily("Threadlight Missing Sans", "Regular", face, why));
  EXPECT_NE(why.find("no installed font of family \"Threadlight Missing Sans\""), std::string::npos) << why;
}

TEST(FontFamilyTest, TheShippedConfigurationOpensByFamilyAndNamesTheCauseOfAMissingOne) {
  FontLibrary::ResetForTests();
  FontLibrary& fonts = FontLibrary::Get();
  ASSERT_TRUE(fonts.LoadConfig(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json"));
  for (const std::string& name : fonts.Names()) {
    SCOPED_TRACE(name);
    EXPECT_NE(fonts.Find(name, 40), nullptr) << fonts.MissingReason(name);
  }
  EXPECT_EQ(fonts.LanguageFont("CNS"), "NotoSansSC-Medium");
  EXPECT_EQ(fonts.LanguageFont("JPN"), "");
  fonts.SetFace("Gone", FontFace::Family("Threadlight Missing Sans", "Regular"));
  EXPECT_EQ(fonts.Find("Gone", 40), nullptr);
  EXPECT_NE(fonts.MissingReason("Gone").find("no installed font of family"), std::string::npos);
  FontLibrary::ResetForTests();
}

class EmojiFallbackTest : public ::testing::Test {
 protected:
  test::UiFixture ui;
  TextSettings settings = [] {
    TextSettings s;
    s.font = "NotoSansKR-Medium";
    s.fontSize = 44;
    return s;
  }();
};

TEST_F(EmojiFallbackTest, ACharacterTheTextFontLacksIsSetInTheEmojiFaceAtTheTextsSize) {
  TextLayout layout;
  LayoutText("밤 🌙 night 👍🏽!", settings, 0, 0, layout);
  ASSERT_FALSE(layout.fontMissing);
  ASSERT_EQ(layout.pieces.size(), 5u);
  const TextPiece& moon = layout.pieces[1];
  EXPECT_EQ(moon.text, "🌙");
  EXPECT_TRUE(moon.font->ColorGlyphs());
  EXPECT_FALSE(layout.pieces[0].font->ColorGlyphs());
  // The thumb keeps its skin tone in one piece, shaped together.
  EXPECT_EQ(layout.pieces[3].text, "👍🏽");
  EXPECT_TRUE(layout.pieces[3].font->ColorGlyphs());
  EXPECT_EQ(layout.pieces[4].text, "!");
  // The bitmap face's one strike (109 px) is scaled to the text: no taller than the text's own line.
  EXPECT_LE(moon.height, layout.pieces[0].height);
  EXPECT_GE(moon.height, 44);
  EXPECT_LT(moon.width, 80);
  // Pieces follow one another on the line.
  EXPECT_GE(moon.x, layout.pieces[0].x + layout.pieces[0].width);
  EXPECT_GE(layout.pieces[2].x, moon.x + moon.width);
}

TEST_F(EmojiFallbackTest, TheEmojiIsDrawnInItsOwnColoursNotTheTextColour) {
  GameObject* o = GameObject::Create("Label");
  o->Transform().SetAnchors({0, 0}, {0, 0});
  o->Transform().SetPivot({0, 0});
  o->Transform().SetAnchoredPosition({100, 100});
  o->Transform().SetSizeDelta({600, 200});
  auto* text = o->AddComponent<Text>();
  text->SetFontName("NotoSansKR-Medium");
  text->SetFontSize(120);
  text->SetColor(Color(0.1f, 0.1f, 0.1f));  // near black: a tinted emoji would be near black too
  text->SetText("🍊");
  auto frame = ui.Frame();
  int orange = 0;
  for (int y = 100; y < 300; ++y)
    for (int x = 100; x < 400; ++x) {
      auto p = PixelAt(frame.get(), x, y);
      if (p.r > 200 && p.g > 80 && p.g < 200 && p.b < 80) ++orange;
    }
  EXPECT_GT(orange, 1000);
}

}  // namespace
}  // namespace engine
