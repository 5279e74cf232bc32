// Translation fit: texts laid out by the game's layout in the boxes of small cell templates.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "StoryFixture.h"
#include "engine/ui/Font.h"
#include "story/Sources.h"
#include "story/TextFit.h"

namespace story {
namespace {

using namespace story_test;

const std::string kChapter = "chapters/chapter1.tsv";

std::string ShippedFonts() {
  std::ifstream in(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string TextNode(const std::string& name, int width, int height) {
  return R"({"name": ")" + name + R"(", "rect": {"size": [)" + std::to_string(width) + ", " + std::to_string(height) +
         R"(]}, "components": [{"type": "Text", "fields": {"font": "NotoSansKR-Medium", "fontSize": 40, "lineSpacing": 1.25, "wrap": true}}]})";
}

// The fixture's resources with 300-unit boxes: the left bubble, the right two-reply choice (no-break
// spaces on) and the left name cell, one line high.
Files Resources() {
  Files res = ValidResources();
  res["Fonts/fonts.json"] = ShippedFonts();
  res["Prefabs/ChatCellPrefabs/ChatCell_NormalDialog_Left.json"] =
      R"({"name": "ChatCell_NormalDialog_Left", "components": [{"type": "NormalDialogCell", "fields": {"maxWidth": 300}}],
          "children": [{"name": "Bubble", "children": [)" + TextNode("Text", 300, 48) + "]}]}";
  res["Prefabs/ChatCellPrefabs/ChatCell_Select_2_Right.json"] =
      R"({"name": "ChatCell_Select_2_Right", "components": [{"type": "SelectCell", "fields": {"maxTextWidth": 300, "m_nbsp": true}}],
          "children": [{"name": "Button0", "children": [)" + TextNode("Text", 300, 53) + "]}]}";
  res["Prefabs/ChatCellPrefabs/ChatCell_Thumbnail_Left.json"] =
      R"({"name": "ChatCell_Thumbnail_Left", "children": [)" + TextNode("Name", 300, 60) + "]}";
  return res;
}

std::vector<std::string> Check(const Files& sources, const Files& templates = {}) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", sources);
  Files res = Resources();
  for (const auto& [path, text] : templates) res[path] = text;
  WriteFiles(dir.Path() / "Resources", res);
  engine::FontLibrary::ResetForTests();
  const auto findings = CheckTextFit(LoadSources(dir / "src"), (dir.Path() / "Resources").string());
  engine::FontLibrary::ResetForTests();
  std::vector<std::string> out;
  for (const Finding& f : findings) out.push_back(std::filesystem::path(f.at.file).filename().string() + ":" + std::to_string(f.at.line) + ": " + f.message);
  return out;
}

std::string All(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "  " + l + "\n";
  return out.empty() ? "  (nothing)\n" : out;
}

TEST(StoryTextFit, TextsThatWrapOrBreakAnywhereFit) {
  Files src = ValidSources();
  EXPECT_TRUE(Check(src).empty()) << All(Check(src));
  // Many words wrap; Chinese breaks between any two characters; a line break and a stat in {0}.
  Replace(src, kChapter, "\tHi\t你好", "\tHi there, this sentence wraps over several lines of the bubble;and goes on {0}\t"
                                      "这是一个很长的中文句子它没有空格但是可以在任何两个字之间换行所以它适合气泡");
  const auto found = Check(src);
  EXPECT_TRUE(found.empty()) << All(found);
}

TEST(StoryTextFit, WhatDoesNotFitIsNamedWithItsBoxAndPlace) {
  struct Case {
    const char* name;
    std::string path, from, to;
    std::string start, end;  // the one finding's text around the measured width
  };
  const Case cases[] = {
      {"word_wider_than_the_bubble", kChapter, "\tHi\t", "\tHi Supercalifragilisticexpialidocious\t",
       "chapter1.tsv:3: row 10000100: the eng text does not fit its bubble: the word 'Supercalifragilisticexpialidocious' is ",
       " px wide, the bubble holds 300 (the game cuts it)"},
      {"korean_breaks_only_at_spaces", kChapter, "\t안녕\t", "\t안녕하세요반갑습니다오늘도좋은하루되세요\t",
       "chapter1.tsv:3: row 10000100: the kor text does not fit its bubble: the word '안녕하세요반갑습니다오늘도좋은하루되세요' is ",
       " px wide, the bubble holds 300 (the game cuts it)"},
      // The choice cell's no-break spaces glue a reply into one word, which the layout cuts...
      {"reply_glued_by_no_break_spaces", kChapter, "\tYes/No\t", "\tYes, I will go there with you/No\t",
       "chapter1.tsv:4: row 10000110: the eng reply 1 does not fit its reply button: the word 'Yes, I will go there with you' is ",
       " px wide, the reply button holds 300 (the game cuts it)"},
      // ...but never next to a no-break space: one-letter words run past the button's edge.
      {"reply_that_cannot_be_cut", kChapter, "\tYes/No\t", "\tYes/N O P Q R S T U V W X Y Z\t",
       "chapter1.tsv:4: row 10000110: the eng reply 2 overflows its reply button: a line is ", " px wide, the reply button holds 300"},
      {"name_needs_a_second_line", "tables/LanguageKOR.tsv", "\tMina\t", "\tMina Park of the third floor\t",
       "LanguageKOR.tsv:2: speaker name 1: the eng text needs 2 lines; its name cell holds 1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files src = ValidSources();
    Replace(src, c.path, c.from, c.to);
    const auto found = Check(src);
    ASSERT_EQ(found.size(), 1u) << All(found);
    EXPECT_EQ(found[0].rfind(c.start, 0), 0u) << found[0];
    EXPECT_EQ(found[0].substr(found[0].size() - c.end.size()), c.end) << found[0];
    if (!c.end.empty()) {
      const int width = std::stoi(found[0].substr(c.start.size()));
      EXPECT_GT(width, 300) << found[0];
    }
  }
}

// A panel of the fixture's own: a card with a 300-unit button whose label fills it (one line of 40 px text at
// 1.25 spacing fits its 60 units of height) showing interface text 2 ("A notice"), and a one-line tab label,
// 200 units wide and not wrapping, showing text 4 ("Day one").
const std::string kPanel = R"({
  "name": "Panel",
  "rect": {"fill": true},
  "children": [{
    "name": "Card",
    "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [700, 900]},
    "children": [
      {"name": "Button", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "size": [300, 60]},
       "children": [{"name": "Label", "rect": {"fill": true}, "components": [
         {"type": "Text", "fields": {"font": "NotoSansKR-Medium", "fontSize": 40, "lineSpacing": 1.25, "wrap": true, "alignment": "MiddleCenter"}},
         {"type": "InterfaceLabel", "fields": {"textId": 2}}]}]},
      {"name": "Tab", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "size": [200, 42]}, "components": [
         {"type": "Text", "fields": {"font": "NotoSansKR-Medium", "fontSize": 30, "lineSpacing": 1.25, "wrap": false}},
         {"type": "InterfaceLabel", "fields": {"textId": 4}}]}
    ]
  }]
})";

Files Panel(const std::string& text = kPanel) { return {{"Prefabs/Shell/Panel.json", text}}; }

TEST(StoryTextFit, InterfaceTextsThatFitTheirTemplatesBoxesAreQuiet) {
  Files src = ValidSources();
  EXPECT_TRUE(Check(src, Panel()).empty()) << All(Check(src, Panel()));
  // A number in {0} at its widest, in English and Chinese.
  Replace(src, "tables/LanguageKOR.tsv", "\tA notice\t通知", "\t{0} notices\t{0}条新通知");
  const auto found = Check(src, Panel());
  EXPECT_TRUE(found.empty()) << All(found);
}

TEST(StoryTextFit, AnInterfaceTextTooLongForItsButtonOrTabIsNamedAtItsTableRow) {
  struct Case {
    const char* name;
    std::string from, to;
    std::string start, end;  // the one finding's text around a measured width ("" when none is measured)
  };
  const std::string at = "LanguageKOR.tsv:3: interface text 2 on Prefabs/Shell/Panel.json Panel/Card/Button/Label: ";
  const Case cases[] = {
      // The label fills the 300-unit button (its size comes from the button) and holds one line.
      {"second_line_on_a_one_line_button", "\tA notice\t", "\tNotices of the house\t",
       at + "the eng text needs 2 lines; its box holds 1", ""},
      {"word_wider_than_the_button", "\t알림\t", "\t공지사항을확인해주세요지금바로\t",
       at + "the kor text does not fit its box: the word '공지사항을확인해주세요지금바로' is ", " px wide, the box holds 300 (the game cuts it)"},
      // A label that does not wrap overflows at its first pixel past the edge.
      {"tab_label_that_does_not_wrap", "\tDay one\t", "\tDay one of the longest week\t",
       "LanguageKOR.tsv:5: interface text 4 on Prefabs/Shell/Panel.json Panel/Card/Tab: the eng text overflows its box: a line is ",
       " px wide, the box holds 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files src = ValidSources();
    Replace(src, "tables/LanguageKOR.tsv", c.from, c.to);
    const auto found = Check(src, Panel());
    ASSERT_EQ(found.size(), 1u) << All(found);
    EXPECT_EQ(found[0].rfind(c.start, 0), 0u) << found[0];
    EXPECT_EQ(found[0].substr(found[0].size() - c.end.size()), c.end) << found[0];
    if (!c.end.empty()) {
      const int width = std::stoi(found[0].substr(c.start.size()));
      EXPECT_GT(width, c.name == std::string("tab_label_that_does_not_wrap") ? 200 : 300) << found[0];
    }
  }
}

TEST(StoryTextFit, ATemplateThatNamesATextTheTableLacksIsAnErrorAtItsLine) {
  std::string panel = kPanel;
  panel.replace(panel.find("\"textId\": 4"), 11, "\"textId\": 9999");
  const auto found = Check(ValidSources(), Panel(panel));
  ASSERT_EQ(found.size(), 1u) << All(found);
  EXPECT_EQ(found[0], "Panel.json:14: Panel/Card/Tab shows interface text 9999, which the interface text table lacks");
}

// A template object that shows a table's column: each row's text in its box (the fixture's route 4000 has
// title 4, "Day one"; a 200-unit box, one line).
Files RouteItem(const std::string& column) {
  return {{"Prefabs/Timeline/Item.json", R"({"name": "Item", "children": [{"name": "Title", "rect": {"size": [200, 60]}, "components": [
      {"type": "Text", "fields": {"font": "NotoSansKR-Medium", "fontSize": 40, "lineSpacing": 1.25, "wrap": true}},
      {"type": "InterfaceLabel", "fields": {"column": ")" + column + R"("}}]}]})"}};
}

TEST(StoryTextFit, EveryRowsTextOfAColumnIsLaidOutInTheBoxThatShowsIt) {
  Files src = ValidSources();
  EXPECT_TRUE(Check(src, RouteItem("Route.titleID")).empty()) << All(Check(src, RouteItem("Route.titleID")));
  Replace(src, "tables/LanguageKOR.tsv", "\tDay one\t", "\tThe first day of all\t");
  const auto found = Check(src, RouteItem("Route.titleID"));
  ASSERT_EQ(found.size(), 1u) << All(found);
  EXPECT_EQ(found[0], "LanguageKOR.tsv:5: interface text 4 (Route 4000 titleID) on Prefabs/Timeline/Item.json Item/Title: the eng text "
                      "needs 2 lines; its box holds 1");
  // A column that no table has is the template's error.
  const auto wrong = Check(ValidSources(), RouteItem("Route.titleId"));
  ASSERT_EQ(wrong.size(), 1u) << All(wrong);
  EXPECT_EQ(wrong[0], "Item.json:3: Item/Title shows the column 'Route.titleId', which no table has (Table.field, e.g. Route.titleID)");
  // A locked collection entry's hint is checked in the same box (the fixture's achievement 3001 shows text 5).
  Files cell = RouteItem("Achievement.informationCode");
  Replace(cell, "Prefabs/Timeline/Item.json", R"("column": "Achievement.informationCode")",
          R"("column": "Achievement.informationCode", "hintColumn": "Achievement.Hint")");
  Files longer = ValidSources();
  Replace(longer, "tables/LanguageKOR.tsv", "\tFirst meeting\t", "\tThe very first meeting\t");
  const auto hint = Check(longer, cell);
  ASSERT_EQ(hint.size(), 2u) << All(hint);
  EXPECT_EQ(hint[0], "LanguageKOR.tsv:6: interface text 5 (Achievement 3001 informationCode) on Prefabs/Timeline/Item.json Item/Title: the "
                     "eng text needs 3 lines; its box holds 1");
  EXPECT_EQ(hint[1], "Item.json:3: Item/Title shows the column 'Achievement.Hint', which no table has (Table.field, e.g. Route.titleID)");
}

// A box in a scrolling panel grows with its text: only a word wider than it is a fault.
TEST(StoryTextFit, ABoxThatGrowsWithItsTextHasNoLineLimit) {
  Files panel = RouteItem("Route.titleID");
  Replace(panel, "Prefabs/Timeline/Item.json", R"("column": "Route.titleID")", R"("column": "Route.titleID", "grows": true)");
  Files src = ValidSources();
  Replace(src, "tables/LanguageKOR.tsv", "\tDay one\t", "\tThe first day of all, and the longest one\t");
  const auto quiet = Check(src, panel);
  EXPECT_TRUE(quiet.empty()) << All(quiet);
  Replace(src, "tables/LanguageKOR.tsv", "\t첫날\t", "\t첫날이자가장긴하루\t");
  const auto found = Check(src, panel);
  ASSERT_EQ(found.size(), 1u) << All(found);
  const std::string start = "LanguageKOR.tsv:5: interface text 4 (Route 4000 titleID) on Prefabs/Timeline/Item.json Item/Title: the kor text "
                            "does not fit its box: the word '첫날이자가장긴하루' is ";
  EXPECT_EQ(found[0].rfind(start, 0), 0u) << found[0];
  EXPECT_GT(std::stoi(found[0].substr(start.size())), 200) << found[0];
}

// A popup of the fixture's own: its message grows up to 780 units wide and its button up to 300, both
// without a line limit. Text 24 ("a") is a popup button's (Yes), 17 and 63 ("a") popup messages.
const std::string kPopup = R"({
  "name": "Message",
  "rect": {"fill": true},
  "components": [{"type": "PopupMessage", "fields": {"mainTextMaxWidth": 780, "buttonTextMaxWidth": 300,
    "mainText": "Frame/Text", "buttons": ["Frame/Button1"]}}],
  "children": [{
    "name": "Frame",
    "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [900, 400]},
    "children": [
      {"name": "Text", "rect": {"size": [780, 100]}, "components": [
         {"type": "Text", "fields": {"font": "NotoSansKR-Medium", "fontSize": 40, "lineSpacing": 1.25, "wrap": true}}]},
      {"name": "Button1", "rect": {"size": [380, 110]}, "children": [
         {"name": "Label", "rect": {"size": [300, 50]}, "components": [
           {"type": "Text", "fields": {"font": "NotoSansKR-Medium", "fontSize": 42, "lineSpacing": 1.25, "wrap": true, "bold": true}}]}]}
    ]
  }]
})";

Files Popup(const std::string& text = kPopup) { return {{"Prefabs/Shell/Popup/Message.json", text}}; }

TEST(StoryTextFit, TextsThePopupsChooseAreLaidOutAtTheirBoxesWidestGrowth) {
  // Labels and messages that wrap fit: the popup's boxes grow with them.
  Files src = ValidSources();
  Replace(src, "tables/LanguageKOR.tsv", "24\tui\t가\ta\t", "24\tui\t지금 바로 상점으로 이동하기\tYes, take me to the store right now\t");
  Replace(src, "tables/LanguageKOR.tsv", "63\tui\t가\ta\t",
          "63\tui\t가\tLeave the current game and restart from this point? Everything after it is played again.\t");
  const auto quiet = Check(src, Popup());
  EXPECT_TRUE(quiet.empty()) << All(quiet);
  // A Korean button label without a space is one word: wider than the button grows, the game cuts it.
  Files wide = ValidSources();
  Replace(wide, "tables/LanguageKOR.tsv", "24\tui\t가\t", "24\tui\t지금바로상점으로이동하기\t");
  const auto found = Check(wide, Popup());
  ASSERT_EQ(found.size(), 1u) << All(found);
  const std::string start =
      "LanguageKOR.tsv:20: interface text 24 on Prefabs/Shell/Popup/Message.json Message/Frame/Button1/Label: the kor text does not fit "
      "its popup button: the word '지금바로상점으로이동하기' is ";
  const std::string end = " px wide, the popup button holds 300 (the game cuts it)";
  EXPECT_EQ(found[0].rfind(start, 0), 0u) << found[0];
  EXPECT_EQ(found[0].substr(found[0].size() - end.size()), end) << found[0];
  EXPECT_GT(std::stoi(found[0].substr(start.size())), 300) << found[0];
  // A template whose popup names a text object it lacks is its error: its texts could not be checked.
  std::string broken = kPopup;
  broken.replace(broken.find("Frame/Button1"), 13, "Frame/Button9");
  const auto wrong = Check(ValidSources(), Popup(broken));
  ASSERT_EQ(wrong.size(), 1u) << All(wrong);
  EXPECT_EQ(wrong[0], "Message.json:5: Message PopupMessage.buttons names 'Frame/Button9', which holds no text object");
}

// The store's status line: a fixed one-line box (texts 91 and 92).
TEST(StoryTextFit, TheStoresStatusLineHoldsOneLine) {
  const Files store = {{"Prefabs/Store/Store.json", R"({"name": "Store", "rect": {"fill": true},
    "components": [{"type": "StoreUIComponent", "fields": {"rewardedAdStatus": "Status"}}],
    "children": [{"name": "Status", "rect": {"size": [600, 50]}, "components": [
      {"type": "Text", "fields": {"font": "NotoSansKR-Medium", "fontSize": 32, "lineSpacing": 1.25, "wrap": true}}]}]})"}};
  Files src = ValidSources();
  Replace(src, "tables/LanguageKOR.tsv", "5001\thistory", "91\tnext ad\t다음 광고까지 {0}\tNext ad in {0}\t距离下一次广告还有{0}\n5001\thistory");
  const auto quiet = Check(src, store);
  EXPECT_TRUE(quiet.empty()) << All(quiet);
  Replace(src, "tables/LanguageKOR.tsv", "\tNext ad in {0}\t", "\tThe next ad can be watched in {0}, please come back then\t");
  const auto found = Check(src, store);
  ASSERT_EQ(found.size(), 1u) << All(found);
  EXPECT_EQ(found[0], "LanguageKOR.tsv:34: interface text 91 on Prefabs/Store/Store.json Store/Status: the eng text needs 2 lines; its status "
                      "line holds 1");
}

// The banner shows an achievement's name in bold under the unlock line (text 65, "a"): two lines fit its box;
// its message line, the story's own messages.
TEST(StoryTextFit, TheBannerLaysOutAnAchievementsNameUnderItsUnlockLineAndTheStorysMessages) {
  const Files banner = {{"Prefabs/Shell/Root.json", R"({"name": "Root", "children": [{"name": "Banner", "rect": {"size": [1000, 190]},
    "components": [{"type": "NotificationUtility", "fields": {"text": "Text", "text2": "Text2"}}],
    "children": [{"name": "Text", "rect": {"size": [500, 150]}, "components": [
      {"type": "Text", "fields": {"font": "NotoSansKR-Medium", "fontSize": 40, "lineSpacing": 1.25, "wrap": true, "richText": true}}]},
      {"name": "Text2", "rect": {"size": [800, 80]}, "components": [
      {"type": "Text", "fields": {"font": "NotoSansKR-Medium", "fontSize": 40, "lineSpacing": 1.25, "wrap": true, "richText": true}}]}]}]})"}};
  Files src = ValidSources();
  const auto quiet = Check(src, banner);
  EXPECT_TRUE(quiet.empty()) << All(quiet);
  Replace(src, "tables/LanguageKOR.tsv", "\tFirst meeting\t", "\tThe first meeting on the stairs at night\t");
  const auto found = Check(src, banner);
  ASSERT_EQ(found.size(), 1u) << All(found);
  EXPECT_EQ(found[0], "LanguageKOR.tsv:6: interface text 5 (Achievement 3001 informationCode) on Prefabs/Shell/Root.json Root/Banner/Text: the "
                      "eng text needs 3 lines; its banner holds 2");
  // The story's own message (a row's Show PushAlram, here text 3 "The end") in the banner's message line.
  Files pushed = ValidSources();
  Replace(pushed, kChapter, "\tNone\tNone\t\t0\tclip_a", "\tShow\tPushAlram\t3\t0\tclip_a");
  const auto one = Check(pushed, banner);
  EXPECT_TRUE(one.empty()) << All(one);
  Replace(pushed, "tables/LanguageKOR.tsv", "\tThe end\t", "\tThe caretaker sent you a message about the lamps in the hallway\t");
  const auto two = Check(pushed, banner);
  ASSERT_EQ(two.size(), 1u) << All(two);
  EXPECT_EQ(two[0], "LanguageKOR.tsv:4: interface text 3 (row 10000140's message) on Prefabs/Shell/Root.json Root/Banner/Text2: the eng text "
                    "needs 2 lines; its banner holds 1");
}

}  // namespace
}  // namespace story
