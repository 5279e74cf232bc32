// The font swap: which widgets get the language's font, and the "NotUpdate" tag.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "text/FontManager.h"
#include "text/StringTable.h"

using Manager::FontManager;
using Manager::StringTable;
using vask::data::Languages;

namespace {

// Stands for a holder of text templates outside the tree; counts the swaps it hears of.
class TemplateHolder : public engine::Component, public Manager::IChangeFont {
 public:
  // Copies the manager's current name at the moment of the call, so a test can tell that
  // currentFontName is already the new font when holders hear of the swap.
  void ChangeFont(FontManager& fonts) override {
    ++calls;
    seen = fonts.currentFontName;
  }
  int calls = 0;
  std::string seen;
};

// Builds the same tree for each test: a MainCanvas with a plain text, a tagged text and a text
// under an inactive parent, a SubCanvas with a template holder, and one text under neither canvas.
// Each widget stands for one rule of the swap, so moving one to another parent changes what the
// tests prove.
class FontManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FontLibrary::ResetForTests();
    // The ASSERT ends SetUp when the configuration does not load, and the test body is then not
    // run, so the pointers below are not used while null.
    ASSERT_TRUE(engine::FontLibrary::Get().LoadConfig(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json"));
    main_ = engine::GameObject::Create("Main");
    main_->SetTag("MainCanvas");
    plain_ = engine::GameObject::Create("Plain", main_)->AddComponent<engine::Text>();
    auto* fixed = engine::GameObject::Create("Fixed", main_);
    fixed->SetTag("NotUpdate");
    fixed_ = fixed->AddComponent<engine::Text>();
    // The Bold face differs from the font of any swap made here, so a tagged text that was wrongly
    // changed would show it, even after a swap to NotoSansSC-Medium.
    fixed_->SetFontName("NotoSansSC-Bold");
    auto* hidden = engine::GameObject::Create("Hidden", main_);
    hidden->SetActive(false);
    hidden_ = engine::GameObject::Create("Inner", hidden)->AddComponent<engine::Text>();
    auto* sub = engine::GameObject::Create("Sub");
    sub->SetTag("SubCanvas");
    holder_ = engine::GameObject::Create("Popup", sub)->AddComponent<TemplateHolder>();
    outside_ = engine::GameObject::Create("Elsewhere")->AddComponent<engine::Text>();
  }
  void TearDown() override {
    // The source is static and outlives the test, so it is emptied here; otherwise the next test
    // would start with this one's language.
    StringTable::SetLanguageSource({});
    engine::FontLibrary::ResetForTests();
  }

  // As a member it is built before SetUp creates the objects and is destroyed after TearDown. The
  // pointers below own nothing.
  engine::SceneTestScope scene_;
  engine::GameObject* main_ = nullptr;
  engine::Text* plain_ = nullptr;
  engine::Text* fixed_ = nullptr;
  engine::Text* hidden_ = nullptr;
  engine::Text* outside_ = nullptr;
  TemplateHolder* holder_ = nullptr;
};

TEST_F(FontManagerTest, SwapReachesTheCanvasesButNotTaggedTexts) {
  FontManager fonts;
  EXPECT_EQ(fonts.currentFontName, "NotoSansKR-Medium");
  // The manager is not told the language: ChangeAllFonts finds it through this source, so the
  // source has to be set before the call.
  StringTable::SetLanguageSource([] { return Languages::JPN; });
  fonts.ChangeAllFonts();
  EXPECT_EQ(fonts.currentFontName, "Boku2-Bold");
  EXPECT_EQ(plain_->FontName(), "Boku2-Bold");
  EXPECT_EQ(hidden_->FontName(), "Boku2-Bold");      // inactive objects too
  EXPECT_EQ(fixed_->FontName(), "NotoSansSC-Bold");  // tagged "NotUpdate"
  // This object has no canvas tag and no tagged parent, so it keeps the font it began with.
  EXPECT_EQ(outside_->FontName(), "NotoSansKR-Medium");
  EXPECT_EQ(holder_->calls, 1);
  EXPECT_EQ(holder_->seen, "Boku2-Bold");

  // The same font again: nothing is touched.
  plain_->SetFontName("Changed");
  // "Changed" is a marker no swap would write. If the manager walked the canvases again for an
  // unchanged font, the marker would be overwritten and the holder's count would reach 2.
  fonts.ChangeAllFonts();
  EXPECT_EQ(plain_->FontName(), "Changed");
  EXPECT_EQ(holder_->calls, 1);
}

TEST_F(FontManagerTest, KoreanAndEnglishShareOneFontAndChineseTakesTheScFaceFromTheFontConfiguration) {
  FontManager fonts;
  // All four languages lead to the font the manager starts with, NONE and ESP by falling back to
  // it, so four calls in a row make no swap and the holder's count stays 0.
  for (Languages lang : {Languages::KOR, Languages::ENG, Languages::NONE, Languages::ESP}) {
    StringTable::SetLanguageSource([lang] { return lang; });
    fonts.ChangeAllFonts();
  }
  EXPECT_EQ(holder_->calls, 0);
  StringTable::SetLanguageSource([] { return Languages::CNS; });
  fonts.ChangeAllFonts();
  EXPECT_EQ(holder_->calls, 1);
  EXPECT_EQ(plain_->FontName(), "NotoSansSC-Medium");
  EXPECT_EQ(fixed_->FontName(), "NotoSansSC-Bold");
  StringTable::SetLanguageSource([] { return Languages::ENG; });
  fonts.ChangeAllFonts();
  EXPECT_EQ(plain_->FontName(), "NotoSansKR-Medium");
  // FontNameOf answers for the language passed in; the source still says ENG here, and no swap is
  // made.
  EXPECT_EQ(fonts.FontNameOf(Languages::THA), "NotoSansThai-Bold");
  EXPECT_EQ(fonts.FontNameOf(Languages::VNM), "RobotoCondensed-Regular");
  EXPECT_EQ(fonts.FontNameOf(Languages::ESP), "NotoSansKR-Medium");
}

// An object built after start-up ends up as it would have had it been there all along: untouched until a
// swap happened, then in the font of the last one.
TEST_F(FontManagerTest, AnObjectBuiltLaterTakesTheFontOfTheSwapsItMissed) {
  FontManager fonts;
  // The late text is created without a parent, so it sits under neither canvas and ChangeAllFonts
  // does not reach it; its font can change just through ChangeFontOfLateObject. Its Bold face
  // tells "untouched" apart from the start's Medium.
  auto late = [] {
    auto* text = engine::GameObject::Create("Late")->AddComponent<engine::Text>();
    text->SetFontName("NotoSansKR-Bold");
    auto* fixed = engine::GameObject::Create("Fixed", text->Owner());
    fixed->SetTag("NotUpdate");
    fixed->AddComponent<engine::Text>()->SetFontName("NotoSansSC-Bold");
    return text;
  };
  StringTable::SetLanguageSource([] { return Languages::KOR; });
  fonts.ChangeAllFonts();  // the font of the start: no swap
  engine::Text* before = late();
  fonts.ChangeFontOfLateObject(before->Owner());
  EXPECT_EQ(before->FontName(), "NotoSansKR-Bold");

  StringTable::SetLanguageSource([] { return Languages::CNS; });
  fonts.ChangeAllFonts();
  engine::Text* after = late();
  fonts.ChangeFontOfLateObject(after->Owner());
  EXPECT_EQ(after->FontName(), "NotoSansSC-Medium");
  EXPECT_EQ(after->Owner()->Find("Fixed")->GetComponent<engine::Text>()->FontName(), "NotoSansSC-Bold");

  // Back to the start's language: the swap back gave every text the Korean face, so the late one gets it too.
  StringTable::SetLanguageSource([] { return Languages::KOR; });
  fonts.ChangeAllFonts();
  engine::Text* back = late();
  // The current font now has the same name as at the start, yet the late text must change, unlike
  // the first case above. Comparing the current name with the starting one is therefore not
  // enough: the manager has to know that a swap took place.
  fonts.ChangeFontOfLateObject(back->Owner());
  EXPECT_EQ(back->FontName(), "NotoSansKR-Medium");
  EXPECT_EQ(back->FontName(), plain_->FontName());
}

TEST_F(FontManagerTest, MissingFontIsRememberedAndHandedOverAsNoFont) {
  engine::LogCapture log;
  FontManager fonts;
  EXPECT_EQ(fonts.GetFont("NotoSansKR-Medium"), "NotoSansKR-Medium");
  EXPECT_EQ(fonts.GetFont("NoSuchFont"), "");
  // The second request gives the same empty name but adds no log line, which is why the count
  // below is 1 and not 2.
  EXPECT_EQ(fonts.GetFont("NoSuchFont"), "");
  EXPECT_EQ(log.Count("FontManager : font Fonts/NoSuchFont is missing"), 1u);
  // Setting the field directly skips ChangeAllFonts, so ChangeTextFont meets a name that cannot be
  // found and writes an empty font name to the text.
  fonts.currentFontName = "NoSuchFont";
  fonts.ChangeTextFont(main_);
  EXPECT_EQ(plain_->FontName(), "");
  EXPECT_EQ(fixed_->FontName(), "NotoSansSC-Bold");
  fonts.ChangeFont(nullptr);  // an absent root is skipped
}

}  // namespace
