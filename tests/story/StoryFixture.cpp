/*
 * Builds a small story and its resources as maps from relative path to file contents, so a test
 * can patch them as plain text before they reach the disk. WriteFiles then puts a map under a
 * TempDir, where the story loaders read it from real files. LintSources runs that whole path in
 * one call. The two maps refer to each other by path and sound name, so a change in one may need
 * its counterpart in the other.
 */
#include "StoryFixture.h"

#include "story/Resources.h"
#include "story/Sources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace story_test {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "story-test-XXXXXX").string();
  // mkdtemp overwrites the six X's inside the buffer, so path_ has to be taken from pattern after
  // this call.
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  path_ = pattern;
}

// The error_code overload reports a failed delete through ec, so a leftover folder doesn't throw
// out of the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void WriteFiles(const fs::path& root, const Files& files) {
  for (const auto& [rel, text] : files) {
    // ofstream doesn't create folders, so a nested key such as tables/End.tsv needs its parent
    // made first.
    fs::create_directories((root / rel).parent_path());
    std::ofstream out(root / rel, std::ios::binary);
    out << text;
  }
}

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Files ReadTree(const fs::path& root) {
  Files files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // Keys are relative to root, so trees under different temporary folders can be compared
    // directly.
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadFile(e.path());
  }
  return files;
}

// The interface texts the game shows by itself; a fixture that leaves one out is reported by lint.
const int kSystemTextIds[] = {0, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 20, 24, 25, 27, 37, 38, 63, 64, 65, 68, 69, 73, 77, 78, 204};

namespace {

// Every row as wide as its header, as spreadsheets write them (a short row reads as a lost tab).
Files PadRows(Files files) {
  for (auto& [rel, text] : files) {
    std::string out;
    // Starts at 0 for each file and is fixed by the first line that is neither blank nor a
    // comment, which is the header.
    size_t columns = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] != '#') {
        const size_t cells = static_cast<size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
        if (columns == 0) columns = cells;
        // Rows are only widened, never cut. The chapter header has 22 columns, so the choice row
        // 10000110 with its 13 cells gets nine tabs.
        if (cells < columns) line.append(columns - cells, '\t');
      }
      // getline drops the line end, so it is put back here; a last line without one gains it.
      out += line + "\n";
    }
    text = out;
  }
  return files;
}

}  // namespace

Files ValidSources() {
  std::string systemTexts;
  for (int id : kSystemTextIds) systemTexts += std::to_string(id) + "\tui\t가\ta\t甲\n";
  // Chapter rows are linked by nextIndices: 10000100 leads to the choice 10000110, which lists
  // 10000120 and 10000130. Both lead on to 10000140, then 10000150 shows ending 8001 and has 0 as
  // its next row. Tests patch this text by exact match, so changed cells or tabs can break their
  // Replace calls.
  return PadRows({
      {"tables/LanguageKOR.tsv",
       "num\tcontent\tkor\teng\tcns\n"
       "1\tname\t미나\tMina\t米娜\n"
       "2\tnotice\t알림\tA notice\t通知\n"
       "3\tending\t끝\tThe end\t结局\n"
       "4\troute\t첫날\tDay one\t第一天\n"
       "5\tachievement\t첫 만남\tFirst meeting\t初次见面\n" +
           systemTexts + "5001\thistory\t우편함\tThe mailbox\t信箱\n"},
      {"tables/SourceList.tsv", "Num\tImage\n1\tThumbnail/face\n2\tImages/pic\n"},
      {"tables/Character.tsv", "num\ttype\tnameCode\tnotiTextID\tprofileImageCode\n0\t0\t1\t1\t1\n1\t1\t1\t1\t1\n"},
      {"tables/End.tsv", "num\tsubtitleCode\timageCode\tresetID\tbgm\n8001\t3\t2\t10000100\tbgm_a\n"},
      {"tables/Route.tsv", "num\tchapter\timageID\ttitleID\n4000\t1\t2\t4\n"},
      {"tables/Checkpoint.tsv", "num\trouteID\tresetID\ttitleID\tchar1\tstat1\n7001\t4000\t10000100\t4\t1\t50\n"},
      {"tables/Achievement.tsv",
       "num\timageCode\tinformationCode\texclusiveThumbnail\tdiscriptionCode\tHintCode\n3001\t2\t5\t2\t5\t5\n"},
      {"tables/History.tsv",
       "num\ttype\tthumnail\timageCode\tinformationCode\ttitleCode\thintCode\tanimation\n5001\t1\t2\t2\t5\t5\t5\tclip_a\n"},
      {"tables/Timeline.tsv", "num\tchapter\ttitleID\timageID\ttype\n1\t1\t4\t2\tLEFT\n"},
      {"chapters/chapter1.tsv",
       "# a small chapter that uses a choice, a condition, a picture, a clip and an ending\n"
       "num\tposition\ttype\tthumbnail\tnameCode\tnextIndices\tcommand1\tparam1\tvalue1\tdelay\tkor\teng\tcns"
       "\tcommand2\tparam2\tvalue2\tcommand3\tparam3\tvalue3\tcommand4\tparam4\tvalue4\n"
       "10000100\tLeft\tNormalDialog\t1\t1\t10000110\tPlay\tBGM\tbgm_a\t1\t안녕\tHi\t你好"
       "\tUnlock\tAchievement\t3001\tUnlock\tAchievementHint\t3001\tUnlock\tCharacter\t1\n"
       "10000110\tRight\tSelect\t0\t0\t10000120,0,10000130\tNone\tNone\tFREE,BASIC\t0.5\t응/아니\tYes/No\t是/否\n"
       "10000120\tCenter\tBlank\t0\t0\t10000140,10000130\tBiggerOrEqual\tCharacter\t1,50\t0\t\t\t\n"
       "10000130\tCenter\tImage\t0\t0\t10000140\tPlay\tEFM\tefm_b\t1\tpic\tpic\tpic"
       "\tUnlock\tHistory\t5001\tUnlock\tHistoryHint\t5001\n"
       "10000140\tCenter\tAnimation\t0\t0\t10000150\tNone\tNone\t\t0\tclip_a\tclip_a\tclip_a\n"
       "10000150\tCenter\tBlank\t0\t0\t0\tShow\tEnd\t8001\t0\t\t\t\n"},
  });
}

Files ValidResources() {
  const std::string item = R"({"id": "%", "category": "Sound_Category", "file": "Sounds/%.ogg"})";
  std::string items;
  Files files;
  for (const char* id : {"bgm_a", "efm_b", "bgm_op_bubbles", "bgm_endingcredit", "efm_menu_click", "efm_select_click"}) {
    std::string one = item;
    // Fills both placeholders: bgm_a gives the id bgm_a and the file Sounds/bgm_a.ogg. An id
    // containing a percent sign would keep this loop running forever.
    for (size_t at = one.find('%'); at != std::string::npos; at = one.find('%')) one.replace(at, 1, id);
    items += (items.empty() ? "" : ",") + one;
    files[std::string("Sounds/") + id + ".ogg"] = "ogg";
  }
  files["Sounds/AudioConfig.json"] = R"({"categories": [{"name": "Sound_Category"}], "items": [)" + items + "]}";
  for (const char* sprite : {"Atlas/ChatViewBg/default", "Atlas/Achievement/ui_ic_locked_00", "Atlas/Timeline/ui_ti_th_19",
                             "Atlas/Icon/ui_ic_locked_01", "Atlas/Icon/ui_ic_locked_02", "Atlas/Icon/ui_ic_locked_03",
                             "Atlas/Timeline/unknown_230", "Atlas/Thumbnail/unknown", "Atlas/Images/error", "Atlas/UI/title",
                             "Atlas/UI/title_KOR", "Atlas/UI/title_ENG", "Atlas/UI/title_CNS"}) {
    files[std::string(sprite) + ".png"] = "png";
  }
  // The paths follow the Image cells of SourceList.tsv: Thumbnail/face and Images/pic, placed
  // under Atlas with a png ending.
  files["Atlas/Thumbnail/face.png"] = "png";
  files["Atlas/Images/pic.png"] = "png";
  // The clip's name is what chapter row 10000140 plays, its sound event names an id from the list
  // above, and its only frame is written below.
  files["Animations/clip_a.json"] =
      R"({"name": "clip_a", "frameRate": 12, "frames": ["Animations/clip_a/0.png"],
          "events": [{"time": 0.1, "function": "PlayEffectSound", "string": "efm_b"}, {"time": 1, "function": "OnAnimationEnd"}]})";
  files["Animations/clip_a/0.png"] = "png";
  files["Transition Data/0.json"] = R"({"duration": 0.5})";
  return files;
}

std::vector<story::Finding> LintSources(const Files& sources, const Files& resources) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", sources);
  WriteFiles(dir.Path() / "Resources", resources);
  auto res = story::Resources::Load(dir / "Resources");
  EXPECT_TRUE(res.has_value());
  // If loading failed, the expectation above has already failed the test; passing null avoids
  // dereferencing an empty optional.
  return story::Lint(story::LoadSources(dir / "src"), res ? &*res : nullptr);
}

std::string Describe(const std::vector<story::Finding>& findings) {
  std::string out;
  for (const auto& f : findings) out += "  " + f.Text() + "\n";
  return out.empty() ? "  (nothing)\n" : out;
}

// Only the first match changes, so from needs enough context to pick the right cell. A failed
// ASSERT returns from this helper alone: the calling test is marked failed but carries on with the
// map unchanged.
void Replace(Files& files, const std::string& path, const std::string& from, const std::string& to) {
  auto it = files.find(path);
  ASSERT_NE(it, files.end()) << path;
  size_t at = it->second.find(from);
  ASSERT_NE(at, std::string::npos) << "'" << from << "' is not in " << path;
  it->second.replace(at, from.size(), to);
}

}  // namespace story_test
