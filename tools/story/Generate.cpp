/*
 * Builds a chapter as a list of rows in memory, then prints it as tab-separated source text and
 * writes that to a new file. Writer appends rows in script order and keeps a list of exits still
 * waiting for a target; adding a row points all of those exits at it, which is how branches join
 * again. Segments of messages, choices and conditions are drawn until the row budget is spent, and
 * an ending row closes the chapter. All randomness comes from one seeded generator, so changing
 * the order or number of draws changes what a seed produces.
 */
#include "Generate.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <vector>

#include "Sources.h"

namespace story {

namespace {
namespace fs = std::filesystem;

// Parallel phrases in the three languages the game offers.
struct Phrase {
  const char* kor;
  const char* eng;
  const char* cns;
};
constexpr Phrase kLines[] = {
    {"복도 불이 또 깜빡여.", "The hallway light is flickering again.", "走廊的灯又在闪了。"},
    {"방금 그 소리 들었어?", "Did you hear that just now?", "你刚才听到那个声音了吗？"},
    {"계단 쪽을 확인해 볼게.", "I'll check the stairs.", "我去楼梯那边看看。"},
    {"누가 문 앞에 쪽지를 두고 갔어.", "Someone left a note at the door.", "有人在门口留了张纸条。"},
    {"오늘 밤은 유난히 조용하네.", "It's strangely quiet tonight.", "今晚格外安静。"},
    {"관리인 아저씨는 아직 안 주무셔?", "Is the caretaker still up?", "管理员大叔还没睡吗？"},
    {"창밖에 등불이 하나 켜졌어.", "A lamp just lit up outside the window.", "窗外亮起了一盏灯。"},
    {"내일 아침에 다시 얘기하자.", "Let's talk again in the morning.", "明天早上再聊吧。"},
};
constexpr Phrase kMine[] = {
    {"나도 봤어.", "I saw it too.", "我也看到了。"},
    {"조금만 기다려 봐.", "Wait a moment.", "稍等一下。"},
    {"괜찮아, 내가 갈게.", "It's fine, I'll go.", "没事，我去吧。"},
};
constexpr Phrase kChoices[] = {
    {"가 본다/기다린다", "Go and look/Wait here", "去看看/在这儿等"},
    {"믿는다/의심한다", "Trust them/Doubt them", "相信/怀疑"},
    {"대답한다/모른 척한다", "Answer/Pretend not to see", "回答/装作没看见"},
};
constexpr Phrase kYes = {"그렇게 해.", "Alright, let's do that.", "好，就这么办。"};
constexpr Phrase kNo = {"다음에 하자.", "Maybe another time.", "下次吧。"};

struct Command {
  std::string command = "None", param = "None", value;
};

// One line of the source before printing. The defaults let a builder set only what differs; `note`
// goes to the content column and `next` becomes the comma-separated nextIndices.
struct Row {
  int num = 0;
  std::string position = "Center", type = "Blank";
  int thumbnail = 0, nameCode = 0;
  std::vector<int> next;
  Command commands[4];
  double delay = 0.5;
  std::string note;
  Phrase text{"", "", ""};
};

struct Speaker {
  int index, nameCode, thumbnail;
};

class Writer {
 public:
  // Collects the ids the rows may name and throws when a kind is absent. The later draws rely on
  // this, since Pick cannot draw from an empty list.
  Writer(const Story& story, int chapter, uint32_t seed) : draw_(seed), chapter_(chapter) {
    for (const Character& c : story.character.rows)
      if ((c.type == 1 || c.type == 2) && c.nameCode > 0) speakers_.push_back({c.num, c.nameCode, c.profileImageCode});
    for (const Events& e : story.events.rows) events_.push_back(e.num);
    if (!story.end.rows.empty()) ending_ = story.end.rows.front().num;
    if (speakers_.empty()) throw std::runtime_error("the story has no side characters with a name to speak");
    if (events_.empty()) throw std::runtime_error("the story has no event flags (tables/Events.tsv)");
    if (ending_ == 0) throw std::runtime_error("the story has no End rows for the chapter's ending");
  }

  // Returns the finished rows, the requested number or up to three more: the loop checks the
  // budget only between segments, and the largest segment takes four rows. A request for 40
  // therefore gives 40 to 43.
  std::vector<Row> Chapter(int budget) {
    Row& open = Add("Center", "SystemMessage");
    open.text = {"생성된 챕터", "A generated chapter", "生成的章节"};
    open.note = "generated opening";
    open.delay = 0.8;
    LeaveOpen(1, {0});
    // Sets aside the opening row just made and the ending row added after the loop.
    budget -= 2;
    // Each kind once, in a drawn order, then any.
    std::vector<int> kinds = {0, 1, 2, 3};
    // A Fisher-Yates shuffle: position i swaps with a drawn position from 0 to i.
    for (size_t i = kinds.size() - 1; i > 0; --i) std::swap(kinds[i], kinds[static_cast<size_t>(Pick(static_cast<int>(i) + 1))]);
    // A small budget can run out before each kind has had its turn: 8 rows leave 6 for segments,
    // while the four kinds together take at least 11.
    for (size_t segment = 0; budget > 0; ++segment) {
      switch (segment < kinds.size() ? kinds[segment] : Pick(4)) {
        case 0: budget -= Messages(1 + Pick(3)); break;
        case 1: budget -= Choice(); break;
        case 2: budget -= StatCondition(); break;
        default: budget -= EventCondition(); break;
      }
    }
    Row& end = Add("Center", "Blank");
    end.commands[0] = {"Show", "End", std::to_string(ending_)};
    end.note = "the chapter's ending";
    // Assigned directly rather than through LeaveOpen, because no row follows to take the exit; 0
    // stands for no successor.
    end.next = {0};
    end.delay = 1;
    // Moves the rows out of the member, so a Writer makes one chapter only.
    return std::move(rows_);
  }

 private:
  // Gives 0 to n - 1; n must be above 0. Plain modulo on mt19937 gives the same draws with every
  // standard library, which std::uniform_int_distribution does not promise.
  int Pick(int n) { return static_cast<int>(draw_() % static_cast<uint32_t>(n)); }

  // A new row; the exits left open by the rows before lead to it.
  Row& Add(const char* position, const char* type) {
    Row row;
    // Numbers go up in tens from the chapter's first row, at offset 100: the third row gets offset
    // 120.
    row.num = chapter_ * kChapterDigit + 100 + 10 * static_cast<int>(rows_.size());
    row.position = position;
    row.type = type;
    // Exits are stored as indices, not pointers, because push_back may move the rows. For the same
    // reason a reference returned by Add must not be used after the next Add.
    for (auto [at, slot] : open_) rows_[at].next[slot] = row.num;
    open_.clear();
    rows_.push_back(std::move(row));
    return rows_.back();
  }
  // The row's exit `slot` leads to the next row made.
  void LeaveOpen(size_t slots, std::vector<size_t> which) {
    // Works on the newest row, so it must be called before another row is added. It also resets
    // all the row's successors to 0.
    Row& row = rows_.back();
    row.next.assign(slots, 0);
    for (size_t slot : which) open_.push_back({rows_.size() - 1, slot});
  }
  // Puts back exits that a branch took off the list, beside those already open.
  void ExitTo(std::vector<std::pair<size_t, size_t>> exits) { open_.insert(open_.end(), exits.begin(), exits.end()); }
  size_t Last() const { return rows_.size() - 1; }

  // A line of `s` (a message from the left); it leads on to the next row made.
  Row& Line(const Speaker& s, const Phrase& text) {
    Row& row = Add("Left", "NormalDialog");
    row.thumbnail = s.thumbnail;
    row.nameCode = s.nameCode;
    row.text = text;
    LeaveOpen(1, {0});
    return row;
  }

  void Message(bool mine) {
    if (mine) {
      Row& row = Add("Right", "NormalDialog");
      row.text = kMine[Pick(std::size(kMine))];
      row.delay = 0.9;
    } else {
      const Speaker& s = speakers_[Pick(static_cast<int>(speakers_.size()))];
      // The right side of an assignment is evaluated first, so the delay (1.0 to 1.4) is drawn
      // before the phrase.
      Line(s, kLines[Pick(std::size(kLines))]).delay = 1.0 + 0.1 * Pick(5);
      // Line has already left its exit open; going on to the LeaveOpen below would list it twice.
      return;
    }
    LeaveOpen(1, {0});
  }
  int Messages(int count) {
    for (int i = 0; i < count; ++i) Message(Pick(4) == 0);
    return count;
  }

  // Two options; the first also raises a stat, then both go on.
  int Choice() {
    const Speaker& s = speakers_[Pick(static_cast<int>(speakers_.size()))];
    Row& choice = Add("Right", "Select");
    choice.text = kChoices[Pick(std::size(kChoices))];
    choice.commands[0].value = "FREE,FREE";
    choice.delay = 0.6;
    // Three entries, because the second option follows entry 2; entry 1 stays 0.
    choice.next.assign(3, 0);
    // The row is kept by index, since adding the next one may invalidate `choice`.
    const size_t at = Last();
    Row& raise = Add("Center", "Stat");
    rows_[at].next[0] = raise.num;
    raise.commands[0] = {"Add", "Character", std::to_string(s.index) + ",10"};
    raise.delay = 0;
    LeaveOpen(1, {0});
    const size_t raised = Last();
    // Takes the stat row's exit off the list, or the second option's line would become its
    // successor. ExitTo restores it below, so both sides lead to the next row made.
    open_.clear();
    rows_[at].next[2] = Line(s, kNo).num;
    ExitTo({{raised, 0}});
    return 3;
  }

  // A branch on a stat, each side with its own line.
  int StatCondition() {
    const Speaker& s = speakers_[Pick(static_cast<int>(speakers_.size()))];
    Row& test = Add("Center", "Blank");
    // The threshold is 5, 10 or 15. A stat raised once by a choice stands at 10, which meets the
    // first two but not the third.
    test.commands[0] = {"BiggerOrEqual", "Character", std::to_string(s.index) + "," + std::to_string(5 + 5 * Pick(3))};
    test.note = "a stat decides";
    test.next.assign(2, 0);
    return 1 + Branches(Last(), s);
  }

  // A flag set, then tested.
  int EventCondition() {
    const int event = events_[Pick(static_cast<int>(events_.size()))];
    Row& set = Add("Center", "Blank");
    // Half the time the flag is set here, so both sides of the test below can be met.
    if (Pick(2) == 0) set.commands[0] = {"Set", "Event", std::to_string(event)};
    set.note = "a flag, maybe";
    set.delay = 0;
    LeaveOpen(1, {0});
    Row& test = Add("Center", "Blank");
    test.commands[0] = {"Contains", "Event", std::to_string(event)};
    test.note = "the flag decides";
    test.next.assign(2, 0);
    return 2 + Branches(Last(), speakers_[Pick(static_cast<int>(speakers_.size()))]);
  }

  // The yes and no lines of the condition row `at`, both going on to what comes next.
  int Branches(size_t at, const Speaker& s) {
    // Entry 0 is taken when the condition holds and entry 1 when it fails; the caller must have
    // sized `next` to two. The line is added before rows_[at] is evaluated, so a reallocation does
    // no harm.
    rows_[at].next[0] = Line(s, kYes).num;
    const size_t yesAt = Last();
    open_.clear();
    rows_[at].next[1] = Line(s, kNo).num;
    ExitTo({{yesAt, 0}});
    return 2;
  }

  std::mt19937 draw_;
  int chapter_;
  std::vector<Speaker> speakers_;
  std::vector<int> events_;
  int ending_ = 0;
  std::vector<Row> rows_;
  std::vector<std::pair<size_t, size_t>> open_;  // (row, exit) leading to the next row made
};

std::string Delay(double seconds) {
  char text[16];
  // One decimal place hides the rounding noise of sums such as 1.0 + 0.1 * 3.
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}
}  // namespace

std::string GenerateChapter(const Story& story, int chapter, int rows, uint32_t seed) {
  if (!IsChapterNumber(chapter)) throw std::runtime_error("--chapter: expected 1 to 16 or 99");
  std::vector<Row> script = Writer(story, chapter, seed).Chapter(std::max(rows, 8));
  std::string out = "# Chapter " + std::to_string(chapter) + ", generated by story generate (seed " +
                    std::to_string(seed) + ", " + std::to_string(script.size()) + " rows).\n"
                    "num\tposition\ttype\tthumbnail\tnameCode\tselectIndexRandom\tnextIndices\tcommand1\tparam1\t"
                    "value1\tcommand2\tparam2\tvalue2\tcommand3\tparam3\tvalue3\tcommand4\tparam4\tvalue4\tdelay\t"
                    "content\tkor\teng\tcns\n";
  for (const Row& row : script) {
    std::string next;
    for (int n : row.next) next += (next.empty() ? "" : ",") + std::to_string(n);
    // The fields must keep the order of the header above, 24 columns in all. The phrases and notes
    // contain no tabs, which would shift the columns after them.
    out += std::to_string(row.num) + "\t" + row.position + "\t" + row.type + "\t" + std::to_string(row.thumbnail) +
           "\t" + std::to_string(row.nameCode) + "\tfalse\t" + next;
    for (const Command& c : row.commands) out += "\t" + c.command + "\t" + c.param + "\t" + c.value;
    out += "\t" + Delay(row.delay) + "\t" + row.note + "\t" + row.text.kor + "\t" + row.text.eng + "\t" +
           row.text.cns + "\n";
  }
  return out;
}

int GenerateCommand(const GenerateOptions& options) {
  const fs::path file = fs::path(options.out) / "chapters" / ("chapter" + std::to_string(options.chapter) + ".tsv");
  if (fs::exists(file)) {
    std::cerr << "story generate: " << file.string() << " exists; it is not replaced\n";
    return 1;
  }
  // Without a separate story folder, the tables are read from the folder the chapter is written
  // to.
  const std::string from = options.story.empty() ? options.out : options.story;
  if (!fs::is_regular_file(fs::path(from) / "tables" / "Character.tsv")) {
    std::cerr << "story generate: " << from << " holds no story tables (tables/Character.tsv ...); "
                 "name the story with --story\n";
    return 1;
  }
  // The text is complete before any folder or file is made, so an exception from here leaves
  // nothing on disk.
  const std::string text = GenerateChapter(LoadSources(from), options.chapter, options.rows, options.seed);
  fs::create_directories(file.parent_path());
  // Binary mode keeps the line ends as plain \n on Windows too.
  std::ofstream out(file, std::ios::binary);
  out << text;
  // A failed open also shows here, as the stream keeps its error state through the write.
  if (!out.flush()) {
    std::cerr << "story generate: cannot write " << file.string() << "\n";
    return 1;
  }
  std::cout << "story generate: wrote " << file.string() << "\n";
  return 0;
}

}  // namespace story
