// Lint: each kind of fault on a small broken story, and silence on a sound one and on the sample story.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <functional>

#include "chat/ChatScript.h"
#include "story/Codec.h"
#include "story/Commands.h"
#include "story/Lint.h"
#include "story/Resources.h"
#include "StoryFixture.h"
#include "story/Sources.h"
#include "story/Tables.h"

using namespace story;
using namespace story_test;
namespace fs = std::filesystem;

namespace {

// Gives lint small stories with one deliberate fault each and checks the level, message and line
// it reports, then covers number reading, exit status and built tables. The fault cases and the
// command value test change the fixture's files in memory and hand them to LintFiles, which writes
// them out, loads them and runs Lint. The tests for the command, the data folder and the truncated
// table write their own folders, as they need two stories or a Build step first. The last test
// lints the sample story against the resources in the build folder, so those must have been built
// before.
const std::string kChapter = "chapters/chapter1.tsv";

// A settings table with every key the game reads, pointing at the fixture's rows; `edit` changes one row.
std::string SettingsTable(const std::string& from = "", const std::string& to = "") {
  std::string text = "num\tkey\tintValue\tfloatValue\tstringValue\n";
  const char* const keys[] = {"USER_TICKET_DEFAULT_AMOUNT", "TICKET_DEFAULT_COST_AMOUNT", "TICKET_COST_FREE", "TICKET_COST_ONE",
                              "TICKET_COST_BASIC", "TICKET_COST_PREMIUM", "TICKET_COST_DELUXE", "REWARDED_AD_REWARD_TICKET_AMOUNT",
                              "NOTI_NEED_TICKET_AMOUNT", "DEFAULT_GAME_SPEED", "MAX_GAME_SPEED", "TWITTER_URL"};
  int n = 1;
  for (const char* key : keys) text += std::to_string(n++) + "\t" + key + "\t1\t1\t\n";
  // From here on the values are row ids in other tables, so each one has to name a row of the
  // fixture.
  text += std::to_string(n++) + "\tACHIEVEMENT_BEGIN_INDEX\t3001\t0\t\n";
  text += std::to_string(n++) + "\tHISTORY_BEGIN_INDEX\t5001\t0\t\n";
  for (int k = 1; k <= 3; ++k) text += std::to_string(n++) + "\tENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_" + std::to_string(k) + "\t7001\t0\t\n";
  for (int k = 1; k <= 2; ++k) text += std::to_string(n++) + "\tREVIEW_REQUEST_STEP_" + std::to_string(k) + "_CHAPTER\t1\t0\t\n";
  // Changes the first match only, so the text to replace must be specific: "INDEX_2" with a tab
  // and 7001 fits just the second ending route. A text that does not occur makes replace throw
  // std::out_of_range.
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

// Sources and resources go into sibling folders, and both are read back from disk as a real story
// would be. Lint gets a pointer to the resources, which stay alive in this function until it
// returns.
std::vector<Finding> LintFiles(const Files& sources, const Files& resources) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", sources);
  WriteFiles(dir.Path() / "Resources", resources);
  auto res = Resources::Load(dir / "Resources");
  // Loading has to succeed for the broken resources too, such as the cut-off AudioConfig.json:
  // that fault must come out of Lint as a finding, not stop the load.
  EXPECT_TRUE(res.has_value());
  return Lint(LoadSources(dir / "src"), &*res);
}

std::string Describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const auto& f : findings) out += "  " + f.Text() + "\n";
  return out.empty() ? "  (nothing)\n" : out;
}

// Checks the fixture twice, as it is and with the settings table added. The second run shows that
// the table from SettingsTable brings no findings of its own, so in the settings cases the edit is
// the cause.
TEST(StoryLint, SoundFixtureIsClean) {
  auto findings = LintFiles(ValidSources(), ValidResources());
  EXPECT_TRUE(findings.empty()) << Describe(findings);
  Files withSettings = ValidSources();
  withSettings["tables/SettingValue.tsv"] = SettingsTable();
  // Replaces the list of the first run, which has been checked by now.
  findings = LintFiles(withSettings, ValidResources());
  EXPECT_TRUE(findings.empty()) << Describe(findings);
}

// One fault and the finding it must cause. The edit gets the sources and the resources, because
// some faults lie in a picture, sound or clip file and not in the story's tables.
struct LintCase {
  const char* name;
  std::function<void(Files& src, Files& res)> breakIt;
  Finding::Level level;
  const char* expected;
  int line;  // source line the finding names (0: not checked)
};

// Test lists show the case by its name.
void PrintTo(const LintCase& c, std::ostream* os) { *os << c.name; }

class StoryLintFaults : public ::testing::TestWithParam<LintCase> {};

// Passes as soon as one finding fits the case. Other findings are not looked at, because one
// broken cell can set off more than one check.
TEST_P(StoryLintFaults, AreReportedWithTheirPlace) {
  const LintCase& c = GetParam();
  Files src = ValidSources(), res = ValidResources();
  c.breakIt(src, res);
  auto findings = LintFiles(src, res);
  bool found = false;
  for (const auto& f : findings) {
    found = found || (f.level == c.level && f.message.find(c.expected) != std::string::npos && (c.line == 0 || f.at.line == c.line));
  }
  EXPECT_TRUE(found) << "expected " << (c.level == Finding::Level::Error ? "an error" : "a warning") << " with '"
                     << c.expected << "' at line " << c.line << ", got:\n" << Describe(findings);
}

using L = Finding::Level;
INSTANTIATE_TEST_SUITE_P(
    Story, StoryLintFaults,
    ::testing::Values(
        LintCase{"successor_names_no_row", [](Files& s, Files&) { Replace(s, kChapter, "10000140\tPlay\tEFM", "10000999\tPlay\tEFM"); },
                 L::Error, "successor 10000999 names no row", 6},
        LintCase{"successor_in_chapter_without_tables", [](Files& s, Files&) { Replace(s, kChapter, "10000140\tPlay\tEFM", "30000100\tPlay\tEFM"); },
                 L::Error, "is in chapter 3, which has no tables", 6},
        LintCase{"row_nothing_reaches", [](Files& s, Files&) { s[kChapter] += "10000160\tLeft\tNormalDialog\t1\t1\t10000150\tNone\tNone\t\t1\ta\tb\tc\n"; },
                 L::Warning, "row 10000160 is not reached", 9},
        LintCase{"row_behind_the_unread_entry_of_a_select",
                 [](Files& s, Files&) {
                   // The replies of this Select lead to entries 0 and 2 of the list. Entry 1 has
                   // to be there but no reply uses it, so being named in it does not make a row
                   // reachable.
                   Replace(s, kChapter, "10000120,0,10000130", "10000120,10000160,10000130");
                   // The new row has a valid successor of its own, so the missing way in is what
                   // lint has to find.
                   s[kChapter] += "10000160\tLeft\tNormalDialog\t1\t1\t10000150\tNone\tNone\t\t1\ta\tb\tc\n";
                 },
                 L::Warning, "row 10000160 is not reached", 9},
        LintCase{"option_count_does_not_match_kind", [](Files& s, Files&) { Replace(s, kChapter, "Yes/No", "Yes/No/Maybe"); },
                 L::Error, "eng text has 3 option(s)", 4},
        LintCase{"closing_tag_other_than_italics_splits", [](Files& s, Files&) { Replace(s, kChapter, "Yes/No", "<b>Yes</b>/No"); },
                 L::Error, "eng text has 3 option(s)", 4},
        LintCase{"select_with_two_successors", [](Files& s, Files&) { Replace(s, kChapter, "10000120,0,10000130", "10000120,10000130"); },
                 L::Error, "Select has 2 successors; it needs 3", 4},
        LintCase{"text_missing_in_an_enabled_language", [](Files& s, Files&) { Replace(s, kChapter, "\tHi\t你好", "\tHi\t"); },
                 L::Error, "row 10000100 has no text in cns", 3},
        LintCase{"interface_text_missing_in_english", [](Files& s, Files&) { Replace(s, "tables/LanguageKOR.tsv", "\tA notice\t", "\t\t"); },
                 L::Error, "interface text 2 has no text in eng", 3},
        LintCase{"text_id_names_no_row", [](Files& s, Files&) { Replace(s, kChapter, "NormalDialog\t1\t1\t", "NormalDialog\t1\t79\t"); },
                 L::Error, "nameCode 79 names no row of LanguageKOR", 3},
        LintCase{"picture_id_names_no_row", [](Files& s, Files&) { Replace(s, "tables/End.tsv", "8001\t3\t2\t", "8001\t3\t66\t"); },
                 L::Error, "imageCode 66 names no row of SourceList", 2},
        LintCase{"sprite_no_resource_carries", [](Files& s, Files&) { Replace(s, "tables/SourceList.tsv", "Images/pic", "Images/missing"); },
                 L::Error, "no sprite 'missing'", 3},
        LintCase{"sprite_in_an_atlas_the_game_never_loads",
                 [](Files&, Files& r) { r.erase("Atlas/Images/pic.png"); r["Atlas/Wallpaper/pic.png"] = "png"; },
                 L::Error, "the sprite is in Atlas/Wallpaper, which the game does not load", 3},
        LintCase{"picture_row_names_no_sprite", [](Files& s, Files&) { Replace(s, kChapter, "\tpic\tpic\tpic", "\tpic\tpic2\tpic"); },
                 L::Error, "'pic2': no sprite", 6},
        LintCase{"audio_id_no_resource_carries", [](Files& s, Files&) { Replace(s, kChapter, "bgm_a", "bgm_zzz"); },
                 L::Error, "audio id 'bgm_zzz' is not in Sounds/AudioConfig.json", 3},
        LintCase{"audio_file_missing", [](Files&, Files& r) { r.erase("Sounds/efm_b.ogg"); },
                 L::Error, "names the file 'Sounds/efm_b.ogg', which does not exist", 0},
        LintCase{"audio_configuration_broken", [](Files&, Files& r) { r["Sounds/AudioConfig.json"] = "{\"items\": [ {\"id\": "; },
                 L::Error, "AudioConfig.json: missing or not an audio configuration", 0},
        LintCase{"animation_clip_missing", [](Files& s, Files&) { Replace(s, kChapter, "\tclip_a\tclip_a\tclip_a", "\tclip_z\tclip_z\tclip_z"); },
                 L::Error, "'clip_z' names no animation clip", 7},
        LintCase{"clip_frame_missing", [](Files&, Files& r) { r.erase("Animations/clip_a/0.png"); },
                 L::Error, "names the frame 'Animations/clip_a/0.png'", 0},
        // The file is there, but only by climbing out of the resources: the game refuses such a name.
        LintCase{"clip_frame_outside_the_resources",
                 [](Files&, Files& r) { Replace(r, "Animations/clip_a.json", "\"Animations/clip_a/0.png\"", "\"../Resources/Animations/clip_a/0.png\""); },
                 L::Error, "names the frame '../Resources/Animations/clip_a/0.png', which does not exist", 0},
        LintCase{"history_animation_missing", [](Files& s, Files&) { Replace(s, "tables/History.tsv", "\tclip_a", "\tclip_q"); },
                 L::Error, "'clip_q' names no animation clip", 2},
        LintCase{"malformed_pair", [](Files& s, Files&) { Replace(s, kChapter, "\t1,50\t", "\t1,50,3\t"); },
                 L::Error, "'1,50,3' is not a pair of integers", 5},
        LintCase{"malformed_integer", [](Files& s, Files&) { Replace(s, kChapter, "Show\tEnd\t8001", "Show\tEnd\t80O1"); },
                 L::Error, "'80O1' is not an integer", 8},
        LintCase{"malformed_ticket_cost_list", [](Files& s, Files&) { Replace(s, kChapter, "FREE,BASIC", "FREE,7"); },
                 L::Error, "7 is not a cost type", 4},
        LintCase{"event_without_a_row_in_events", [](Files& s, Files&) { Replace(s, kChapter, "Play\tEFM\tefm_b", "Add\tEvent\t9002"); },
                 L::Warning, "event 9002 names no row of Events", 6},
        LintCase{"random_draw_that_skips_the_condition",
                 [](Files& s, Files&) {
                   // Adds the column at the end of the header, behind the last command's value, so
                   // no existing cell moves.
                   Replace(s, kChapter, "\tvalue4\n", "\tvalue4\tselectIndexRandom\n");
                   // past the nine command columns that follow the texts
                   Replace(s, kChapter, "1,50\t0\t\t\t" + std::string(9, '\t') + "\n", "1,50\t0\t\t\t" + std::string(9, '\t') + "\ttrue\n");
                 },
                 L::Warning, "the row's conditions are not evaluated", 5},
        LintCase{"interface_text_the_game_shows_is_missing", [](Files& s, Files&) { Replace(s, "tables/LanguageKOR.tsv", "\n68\tui", "\n1068\tui"); },
                 L::Error, "interface text 68 (STORE), which the game shows, has no row", 0},
        LintCase{"sprite_the_game_names_is_missing", [](Files&, Files& r) { r.erase("Atlas/Icon/ui_ic_locked_03.png"); },
                 L::Error, "sprite (THUMBNAIL_DEFAULT) 'ui_ic_locked_03': no sprite", 0},
        LintCase{"settings_key_the_game_reads_is_missing",
                 [](Files& s, Files&) { s["tables/SettingValue.tsv"] = SettingsTable("\tTICKET_COST_BASIC\t", "\tTICKET_COST_BASlC\t"); },
                 L::Error, "settings key TICKET_COST_BASIC, which the game reads, has no row", 0},
        LintCase{"ending_route_button_names_no_checkpoint",
                 [](Files& s, Files&) { s["tables/SettingValue.tsv"] = SettingsTable("INDEX_2\t7001", "INDEX_2\t7002"); },
                 L::Error, "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_2 7002 names no row of Checkpoint", 17},
        LintCase{"history_keys_with_a_gap",
                 [](Files& s, Files&) {
                   // The settings table is needed here because it says where the history begins:
                   // at row 5001.
                   s["tables/SettingValue.tsv"] = SettingsTable();
                   s["tables/History.tsv"] += "5003\t0\t2\t2\t5\t5\t5\t\n";
                 },
                 L::Error, "history cell 1 shows row 5002, which History does not have", 15},
        LintCase{"brace_that_breaks_the_message_format", [](Files& s, Files&) { Replace(s, kChapter, "\tHi\t", "\tHi {friend}\t"); },
                 L::Error, "eng text: '{friend}' is not a format item such as {0}", 3},
        LintCase{"second_format_argument", [](Files& s, Files&) { Replace(s, kChapter, "\t안녕\t", "\t안녕 {1}\t"); },
                 L::Error, "kor text: '{1}' names argument 1; the text has only {0}", 3},
        LintCase{"insert_without_a_place_for_the_stat", [](Files& s, Files&) { Replace(s, kChapter, "Play\tBGM\tbgm_a", "Insert\tCharacter\t1"); },
                 L::Warning, "no text has {0} to show it in", 3},
        LintCase{"command_that_does_nothing", [](Files& s, Files&) { Replace(s, kChapter, "Play\tEFM\tefm_b", "Stop\tEFM\tefm_b"); },
                 L::Warning, "Stop with EFM does nothing", 6},
        LintCase{"end_id_missing_from_end_table", [](Files& s, Files&) { Replace(s, kChapter, "Show\tEnd\t8001", "Show\tDeath\t8999"); },
                 L::Error, "8999 names no row of End", 8},
        LintCase{"condition_without_second_successor", [](Files& s, Files&) { Replace(s, kChapter, "10000140,10000130\tBigger", "10000140\tBigger"); },
                 L::Error, "a failed condition needs entry 1", 5},
        LintCase{"fade_preset_missing", [](Files& s, Files&) { Replace(s, kChapter, "Show\tEnd\t8001", "Transite\tFadeOut\t4"); },
                 L::Error, "fade preset 4 is not in Transition Data/", 8},
        LintCase{"key_given_twice", [](Files& s, Files&) { s["tables/Route.tsv"] += "4000\t1\t2\t4\n"; },
                 L::Error, "num 4000 is given twice", 3},
        LintCase{"restart_point_names_no_row", [](Files& s, Files&) { Replace(s, "tables/Checkpoint.tsv", "10000100", "10000105"); },
                 L::Error, "resetID 10000105 names no row of ChatData1", 2}),
    [](const auto& test) { return std::string(test.param.name); });

// One rule for command values: each text, as the value of a command that takes a whole number and of one
// that takes a pair, is refused by lint exactly when the game's reader refuses it.
TEST(StoryLint, CommandValuesAreReadByTheGamesRule) {
  // The text is used twice: given directly to the game's reader and written into a cell for lint.
  // The flag is the answer expected from both.
  struct Case {
    std::string integer;  // the fade preset of "Transite FadeOut" (the fixture has preset 0)
    bool readable;
  };
  // The readable texts all come to 0, the preset that the fixture has. Blanks around the number,
  // one sign and leading zeros are fine; two signs, a blank inside, hexadecimal or a decimal point
  // are not. 2147483648 is one more than a signed 32-bit integer can hold.
  const Case cases[] = {
      {"0", true},      {" 0 ", true},   {"+0", true},    {"-0", true},     {"00", true},
      {"+-0", false},   {"-+0", false},  {"--0", false},  {"0 0", false},   {"0x0", false},
      {"0.0", false},   {"", false},     {"+", false},    {"2147483648", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.integer + "'");
    EXPECT_EQ(vask::chat::ChatScript::ParseInt(c.integer).has_value(), c.readable);
    Files sources = ValidSources();
    // Turns the ending row into a fade, so that the whole cell is read as one integer.
    Replace(sources, kChapter, "Show\tEnd\t8001", "Transite\tFadeOut\t" + c.integer);
    const std::string found = Describe(LintFiles(sources, ValidResources()));
    // Only this wording is searched for, as the edited story may have other findings. Its absence
    // has to agree with the flag: for "+-0" the wording must be there, for " 0 " it must not.
    EXPECT_EQ(found.find("is not an integer") == std::string::npos, c.readable) << found;
  }
  // The amount of a stat test: the second of a pair ("1,50" in the fixture).
  const Case pairs[] = {{"50", true}, {" +50", true}, {"-50 ", true}, {"+-50", false}, {"5 0", false}, {"50,1", false}};
  // The list holds only the second half of the pair; the loop puts "1," in front. So "50,1"
  // becomes "1,50,1", which has three parts and is refused, while " +50" and "-50 " show that
  // blanks and a single sign are accepted inside a pair as well.
  for (const Case& c : pairs) {
    SCOPED_TRACE("'1," + c.integer + "'");
    EXPECT_EQ(vask::chat::ChatScript::ParsePair("1," + c.integer).has_value(), c.readable);
    Files sources = ValidSources();
    // The tabs around the value keep the match to a whole cell.
    Replace(sources, kChapter, "\t1,50\t", "\t1," + c.integer + "\t");
    const std::string found = Describe(LintFiles(sources, ValidResources()));
    EXPECT_EQ(found.find("is not a pair of integers") == std::string::npos, c.readable) << found;
  }
}

// Cells of the tables read numbers by the same rule: "+-5" is no number there either.
TEST(StoryLint, TableCellsReadNumbersByTheScriptsRule) {
  // The parsers return a problem, or nullopt when the text was read, and write the number to their
  // last argument. So EXPECT_NE with nullopt means that the text is refused, and the value is
  // looked at only after a successful read.
  int32_t whole = 0;
  EXPECT_NE(ParseInt32("+-5", std::nullopt, whole), std::nullopt);
  EXPECT_EQ(ParseInt32(" -5 ", std::nullopt, whole), std::nullopt);
  // Shows that the blanks around " -5 " were skipped and the sign was kept.
  EXPECT_EQ(whole, -5);
  float decimal = 0;
  EXPECT_NE(ParseFloat("+-1.5", decimal), std::nullopt);
  // Common library readers such as strtof accept "nan" as a number, so its refusal needs a check
  // of its own.
  EXPECT_NE(ParseFloat("nan", decimal), std::nullopt);
  EXPECT_EQ(ParseFloat("+1.5", decimal), std::nullopt);
  EXPECT_FLOAT_EQ(decimal, 1.5f);
  // A decimal may begin with the point, also after a sign.
  EXPECT_EQ(ParseFloat("-.25", decimal), std::nullopt);
  EXPECT_FLOAT_EQ(decimal, -0.25f);
}

// Runs the whole command on two stories that share one resources folder: one with a warning only,
// one with an error. A warning is printed but leaves the status at 0.
TEST(StoryLint, ExitStatusIsOneOnErrorsOnly) {
  TempDir dir;
  Files warned = ValidSources();
  // Stop with EFM is a command that does nothing, which lint only warns about.
  Replace(warned, kChapter, "Play\tEFM\tefm_b", "Stop\tEFM\tefm_b");
  Files broken = ValidSources();
  // An audio id that the configuration does not have, which is an error.
  Replace(broken, kChapter, "bgm_a", "bgm_zzz");
  WriteFiles(dir.Path() / "warned", warned);
  WriteFiles(dir.Path() / "broken", broken);
  WriteFiles(dir.Path() / "Resources", ValidResources());
  // The command prints its findings to standard output, so the capture has to begin before the
  // first run. Both runs go into the same text, which is fetched once after them.
  testing::internal::CaptureStdout();
  EXPECT_EQ(LintCommand(dir / "warned", dir / "Resources", true, true), 0);
  EXPECT_EQ(LintCommand(dir / "broken", dir / "Resources", true, true), 1);
  std::string printed = testing::internal::GetCapturedStdout();
  // The path and the message are joined into one string, so the check covers the complete start of
  // the printed line. The two folders have different names, which shows which run a line came
  // from.
  EXPECT_NE(printed.find(dir / "warned/chapters/chapter1.tsv:6: warning: command1: Stop with EFM does nothing"), std::string::npos) << printed;
  EXPECT_NE(printed.find(dir / "broken/chapters/chapter1.tsv:3: error: command1 audio id 'bgm_zzz'"), std::string::npos) << printed;
}

TEST(StoryLint, DataFolderFindsTheResourcesBesideIt) {
  // build/data and build/Resources: the table file and row number stand in for file and line.
  TempDir dir;
  Files src = ValidSources();
  Replace(src, kChapter, "bgm_a", "bgm_zzz");
  WriteFiles(dir.Path() / "src", src);
  WriteFiles(dir.Path() / "Resources", ValidResources());
  // Build turns the sources into tables. The wrong audio id does not stop it, so the fault reaches
  // the data folder and lint can find it there.
  ASSERT_EQ(Build(dir / "src", dir / "data", true), 0);
  std::vector<Finding> problems;
  // Problems met while reading the tables are collected in this list, apart from what Lint returns
  // later.
  Story tables = LoadTables(dir / "data", &problems);
  // The data folder is what the search has to go by here: the resources lie next to it under the
  // same parent.
  auto res = FindResources("", dir / "data");
  ASSERT_TRUE(res.has_value());
  auto findings = Lint(tables, &*res);
  ASSERT_FALSE(findings.empty());
  // Tables keep no source lines. Row 10000100 is the first row of the chapter, so its place is 1
  // here and not 3, its line in the source file.
  EXPECT_EQ(findings[0].Text(), "ChatData1.bytes:1: error: command1 audio id 'bgm_zzz' is not in Sounds/AudioConfig.json");
}

// A table that ends in the middle of a row must keep the rows before it and give one error for the
// broken one, not fail as a whole.
TEST(StoryLint, TruncatedTableIsReportedAtItsRow) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", ValidSources());
  ASSERT_EQ(Build(dir / "src", dir / "data", true), 0);
  // The last of the six rows (65 bytes, one successor, the value "8001": 73) loses its delay and a byte
  // more: five rows stay, the sixth is reported where it begins.
  const fs::path file = dir.Path() / "data/ChatData1.bytes";
  // Taken before the cut, because the byte offset checked at the end counts from the full length.
  const auto size = fs::file_size(file);
  fs::resize_file(file, size - 5);
  std::vector<Finding> problems;
  Story tables = LoadTables(dir / "data", &problems);
  // The sixth row is dropped whole. None of its fields that could still be read appear as a row.
  EXPECT_EQ(tables.chapters[1].script.rows.size(), 5u);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].level, Finding::Level::Error);
  EXPECT_EQ(problems[0].at.file, "ChatData1.bytes");
  // The place counts rows from 1, so this is the sixth row.
  EXPECT_EQ(problems[0].at.line, 6);
  // The row is 73 bytes long and the last in the file, so it begins at the old size minus 73. The
  // message must give that start and not the point where the bytes ran out.
  EXPECT_NE(problems[0].message.find("row 6 at byte " + std::to_string(size - 73)), std::string::npos) << problems[0].Text();
}

// A slash separates two options unless it belongs to the closing tag of italics. Other closing
// tags do split: "<b>x</b>/y" gives "<b>x<", "b>" and "y", which is why lint counts three options
// in a cell like that.
TEST(StoryLint, OptionsSplitLikeTheChoiceCell) {
  EXPECT_EQ(SplitOptions("<i>yes</i>/no"), (std::vector<std::string>{"<i>yes</i>", "no"}));
  // Empty options are kept, between two slashes as well as after the last one. Dropping them would
  // change the number of replies that lint compares with the kind of row.
  EXPECT_EQ(SplitOptions("a//b/"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(SplitOptions("one"), (std::vector<std::string>{"one"}));
  // Lint counts replies with the game's own split: the same texts give the same replies in the choice cell.
  const char* const texts[] = {"<i>yes</i>/no", "a//b/", "one", "</i>/", "<b>x</b>/y", "/", "<i>a/b</i>", "</i></i>/</i>", ""};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // The expected lists are not written out: what matters is that both functions agree, also on
    // odd input such as a lone slash, an italics tag that is never opened or a text with nothing
    // in it.
    EXPECT_EQ(SplitOptions(text), vask::chat::ChatScript::SplitOptions(text, false));
  }
}

// Warnings count here as well as errors, since the list has to be empty. The story comes from the
// source folder and the resources from the build folder, so an old build can make this test fail
// although the story itself is sound.
TEST(StoryLint, SampleStoryIsClean) {
  const std::string sample = std::string(TL_SOURCE_DIR) + "/content/story";
  auto res = Resources::Load(std::string(TL_BUILD_DIR) + "/Resources");
  // Ends the test before the resources are used, and tells the reader which target to build.
  ASSERT_TRUE(res.has_value()) << "build tl_content first";
  auto findings = Lint(LoadSources(sample), &*res);
  EXPECT_TRUE(findings.empty()) << Describe(findings);
}

}  // namespace
