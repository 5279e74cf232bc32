// story lint's check that every character has a font: the language's own or the emoji fallback.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "StoryFixture.h"
#include "engine/ui/Font.h"
#include "story/FontCoverage.h"
#include "story/Sources.h"

namespace story {
namespace {

using namespace story_test;

// Checks stories for characters that no font can draw, using the font configuration that ships
// with the game. Check writes sources and resources side by side into a temporary folder, loads
// the story and runs the coverage check on it, with the font library reset before and after
// because the tests use different configurations. One test adds a character that neither the
// language's font nor the fallback has; the other takes the fallback away, so that an emoji
// becomes uncovered.
std::string ShippedFonts() {
  std::ifstream in(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<Finding> Check(const Files& sources, const Files& resources) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", sources);
  WriteFiles(dir.Path() / "Resources", resources);
  engine::FontLibrary::ResetForTests();
  auto findings = CheckFontCoverage(LoadSources(dir / "src"), (dir.Path() / "Resources").string());
  engine::FontLibrary::ResetForTests();
  return findings;
}

TEST(StoryFontCoverage, ACharacterNoFontDrawsIsNamedWithItsTextAndLanguage) {
  Files src = ValidSources(), res = ValidResources();
  res["Fonts/fonts.json"] = ShippedFonts();
  // The unchanged texts must be covered first; otherwise the counts below would include findings
  // that the edits did not cause.
  EXPECT_TRUE(Check(src, res).empty());

  // Tibetan is in no Noto CJK face and not in the emoji; the moon is in the emoji face.
  Replace(src, "tables/LanguageKOR.tsv", "\tA notice\t", "\tA notice \xE0\xBD\x80 \xF0\x9F\x8C\x99\t");
  // The character stands here twice in a row, to check that the message names it once.
  Replace(src, "chapters/chapter1.tsv", "\t\xEC\x95\x88\xEB\x85\x95\t", "\t\xEC\x95\x88\xEB\x85\x95 \xE0\xBD\x80\xE0\xBD\x80\t");
  auto findings = Check(src, res);
  // Stops the test before the list is indexed. The finding for the interface text is expected
  // ahead of the one for the chapter row.
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].level, Finding::Level::Warning);
  EXPECT_EQ(findings[0].at.line, 3);
  EXPECT_EQ(findings[0].message,
            "interface text 2 (eng) has characters that no font draws: U+0F40 \"\xE0\xBD\x80\" "
            "(font NotoSansKR-Medium and its fallbacks)");
  EXPECT_NE(findings[1].message.find("text of row 10000100 (kor)"), std::string::npos) << findings[1].message;
  EXPECT_EQ(findings[1].message.find("U+0F40 \"\xE0\xBD\x80\", U+0F40"), std::string::npos) << "named once";
}

TEST(StoryFontCoverage, WithoutTheEmojiFallbackTheEmojiIsUncovered) {
  Files src = ValidSources(), res = ValidResources();
  std::string fonts = ShippedFonts();
  // Must match fonts.json to the character, spaces included: if find returned npos, replace would
  // throw std::out_of_range.
  const std::string fallback = "\"fallback\": [\"NotoColorEmoji\"]";
  fonts.replace(fonts.find(fallback), fallback.size(), "\"fallback\": []");
  res["Fonts/fonts.json"] = fonts;
  // Only the cns cell gets the emoji, so the one finding has to name that language and its own
  // font, NotoSansSC-Medium, not the Korean one.
  Replace(src, "tables/LanguageKOR.tsv", "\t\xE9\x80\x9A\xE7\x9F\xA5\n", "\t\xE9\x80\x9A\xE7\x9F\xA5\xF0\x9F\x8C\x99\n");
  auto findings = Check(src, res);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_NE(findings[0].message.find("interface text 2 (cns)"), std::string::npos) << findings[0].message;
  EXPECT_NE(findings[0].message.find("U+1F319"), std::string::npos);
  EXPECT_NE(findings[0].message.find("font NotoSansSC-Medium"), std::string::npos);
}

}  // namespace
}  // namespace story
