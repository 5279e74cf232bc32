/*
 * Measures a loaded story in words and waiting time and prints the result as Markdown tables or
 * JSON. StatsCommand loads the story, ComputeStats fills a StoryStats, and one of the two printers
 * writes it out. Each script row is timed once by RowSeconds, and Add books that same time to the
 * chapter, to the total and, for a row that shows text, to its speaker. The chat speed and the
 * main character's name are settled before the first row is read.
 */
#include "Stats.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "LintChecks.h"
#include "Sources.h"
#include "Speakers.h"
#include "Tables.h"
#include "Tsv.h"
#include "chat/interp/ChatDisplaySteps.h"
#include "data/rows/ChatSuccessors.h"

namespace story {
namespace {

using namespace lint;

// The column order must match kStatsLanguages, since callers use one index for both; the index is
// not checked.
const std::string& TextIn(const ChatLanguage& t, size_t language) {
  const std::string* columns[] = {&t.kor, &t.eng, &t.cns};
  return *columns[language];
}

// Hangul is outside these ranges and outside IsSeparator's, so Korean is counted by runs between
// blanks, not by character.
bool IsHanOrKana(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

// Both the ASCII apostrophe and U+2019 are left out, so "don't" stays one word either way. The
// gaps in the last four ranges are the fullwidth digits and letters, which form words.
bool IsSeparator(char32_t c) {
  if (c < 0x80) return !(std::isalnum(static_cast<int>(c)) || c == '\'');
  return (c >= 0x80 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F && c != 0x2019) || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

// The main character speaks on the right without a name; nameCode 0 elsewhere is nobody's.
std::string SpeakerOf(const ChatData& row, const Speakers& speakers, const std::string& mainName) {
  if (row.nameCode != 0) {
    if (auto name = speakers.NameOf(row.nameCode)) return *name;
    // An id without a usable name still gets a line of its own instead of being merged with
    // others.
    return "text " + std::to_string(row.nameCode);
  }
  if (row.position == 2) return mainName.empty() ? "(right, unnamed)" : mainName;
  return "(no speaker)";
}

// A row without text adds its time to all three languages; a row with text adds only to the
// languages that have one. A 2 s message with just an English text raises eng by 2 s and leaves
// kor and cns alone, though rows goes up by one.
void Add(StatsLine& line, const ChatData& row, const ChatLanguage* text, double seconds) {
  line.rows++;
  const int kind = static_cast<int>(row.type);
  for (size_t l = 0; l < kStatsLanguages.size(); ++l) {
    LanguageCount& count = line.languages[l];
    if (!ShowsText(kind)) {
      count.seconds += seconds;
      continue;
    }
    const std::string empty;
    const std::string& shown = text ? TextIn(*text, l) : empty;
    if (shown.empty()) continue;
    count.texts++;
    // Options are joined with a blank so that the last word of one and the first of the next do
    // not run together.
    count.words += CountWords(IsChoice(kind) ? [&] {
      std::string joined;
      for (const std::string& option : SplitOptions(shown)) joined += option + " ";
      return joined;
    }() : shown);
    count.seconds += seconds;
    count.textSeconds += seconds;
  }
}

std::string Duration(double seconds) {
  // Rounding comes before the unit is chosen, so 59.6 gives "1 min 00 s" and not "60 s". From an
  // hour up the seconds are dropped: 3725 gives "1 h 02 min".
  const long s = std::lround(seconds);
  std::ostringstream out;
  if (s >= 3600) out << s / 3600 << " h " << std::setw(2) << std::setfill('0') << (s / 60) % 60 << " min";
  else if (s >= 60) out << s / 60 << " min " << std::setw(2) << std::setfill('0') << s % 60 << " s";
  else out << s << " s";
  return out.str();
}

// Words per minute over the rows that show a text: how fast the default speed asks the reader to read.
long Pace(const LanguageCount& c) { return c.textSeconds > 0 ? std::lround(c.words * 60.0 / c.textSeconds) : 0; }

void PrintTable(const std::string& title, const std::vector<StatsLine>& lines, std::ostream& out, bool withTime) {
  out << "\n## " << title << "\n\n| | rows";
  for (const char* l : kStatsLanguages) out << " | " << l << " words";
  if (withTime) {
    for (const char* l : kStatsLanguages) out << " | " << l << " time | " << l << " words/min";
  }
  out << " |\n|---|---:";
  // The rule needs as many cells as the header: two plus three without times, two plus nine with
  // them.
  for (size_t i = 0; i < kStatsLanguages.size() * (withTime ? 3 : 1); ++i) out << "|---:";
  out << "|\n";
  for (const StatsLine& line : lines) {
    out << "| " << line.name << " | " << line.rows;
    for (const LanguageCount& c : line.languages) out << " | " << c.words;
    if (withTime) {
      for (const LanguageCount& c : line.languages) out << " | " << Duration(c.seconds) << " | " << Pace(c);
    }
    out << " |\n";
  }
}

nlohmann::json LineJson(const StatsLine& line) {
  nlohmann::json j{{"name", line.name}, {"rows", line.rows}};
  for (size_t l = 0; l < kStatsLanguages.size(); ++l) {
    const LanguageCount& c = line.languages[l];
    j["languages"][kStatsLanguages[l]] = {{"words", c.words}, {"texts", c.texts}, {"seconds", std::round(c.seconds * 1000) / 1000},
                                          {"wordsPerMinute", Pace(c)}};
  }
  return j;
}

}  // namespace

long CountWords(std::string_view text) {
  // Markup such as <i> and </i> is no part of a word.
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    // An unclosed '<' stays in as an ordinary character. A closed tag becomes a blank, so "a<i>b"
    // counts as two words.
    const size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      plain += text[i];
    } else {
      plain += ' ';
      i = close;
    }
  }
  long words = 0;
  bool inWord = false;
  // For "<i>Hi</i> there, 你好" the result is 4: two runs of letters and two Han characters. A Han
  // character also ends a run, so "A你B" is 3.
  for (char32_t c : CodePoints(plain)) {
    if (IsHanOrKana(c)) {
      ++words;
      inWord = false;
    } else if (IsSeparator(c)) {
      inWord = false;
    } else if (!inWord) {
      ++words;
      inWord = true;
    }
  }
  return words;
}

double RowSeconds(const ChatData& row, float speed, bool afterChoice) {
  // Written as a negation so that NaN falls back to 1 along with zero and negative speeds.
  if (!(speed > 0)) speed = 1;
  const double d = row.delay / speed;
  // The chat player's own steps for the kind; a kind outside the vocabulary has none (the chain ends there).
  double seconds = vask::chat::DelaysOf(vask::chat::KindOf(row), afterChoice) * d;
  const Slots slots(row);
  // Slots add up independently. With delay 3 at speed 2, d is 1.5: a cSnapToTop adds 1.5, a fade
  // adds the full 3.
  for (int k = 0; k < 4; ++k) {
    if (slots.cmd[k] == cSnapToTop) seconds += d;
    if (slots.cmd[k] == cTransite && (slots.par[k] == pFadeIn || slots.par[k] == pFadeOut)) seconds += row.delay;
  }
  return seconds;
}

StoryStats ComputeStats(const Story& story) {
  StoryStats stats;
  // The first row with this key decides, even when its value is not positive; the speed then stays
  // at 1.
  for (const SettingValue& s : story.settingValue.rows) {
    std::string key = s.key;
    key.erase(0, key.find_first_not_of(" \t\r\n"));
    key.erase(key.find_last_not_of(" \t\r\n") + 1);
    if (key == "DEFAULT_GAME_SPEED") {
      if (s.floatValue > 0) stats.speed = s.floatValue;
      break;
    }
  }
  const Speakers speakers = Speakers::Of(story);
  std::string mainName;
  // Only the first character of type 0 is considered. If it has no usable name, mainName stays
  // empty and SpeakerOf falls back to its placeholder.
  for (const Character& c : story.character.rows) {
    if (c.type == 0) {
      if (auto name = speakers.NameOf(c.nameCode)) mainName = *name;
      break;
    }
  }
  // Holds indexes into stats.speakers, because pointers would dangle when the vector grows.
  std::map<std::string, size_t> speakerLine;
  stats.total.name = "story";
  for (const auto& [n, chapter] : story.chapters) {
    StatsLine line;
    line.name = "chapter " + std::to_string(n);
    // A row every way into which is a choice shows without its first wait.
    std::map<int, std::pair<int, int>> into;  // id -> (all predecessors, choices among them)
    for (const ChatData& r : chapter.script.rows) {
      for (size_t k = 0; k < r.nextIndices.size(); ++k) {
        // Zero links and links IsUnreadSuccessor rules out are no way into a row.
        if (r.nextIndices[k] == 0 || IsUnreadSuccessor(r.type, k)) continue;
        auto& [all, choices] = into[static_cast<int>(r.nextIndices[k])];
        ++all;
        if (IsChoice(r.type)) ++choices;
      }
    }
    std::map<int, const ChatLanguage*> texts;
    for (const ChatLanguage& t : chapter.texts.rows) texts.emplace(t.num, &t);
    for (const ChatData& r : chapter.script.rows) {
      auto in = into.find(r.num);
      // A row reached from one choice and one message has the pair (2, 1) and keeps its first
      // wait; a row nothing leads to keeps it too.
      const bool afterChoice = in != into.end() && in->second.first == in->second.second;
      const double seconds = RowSeconds(r, stats.speed, afterChoice);
      auto t = texts.find(r.num);
      const ChatLanguage* text = t == texts.end() ? nullptr : t->second;
      Add(line, r, text, seconds);
      Add(stats.total, r, text, seconds);
      if (ShowsText(r.type)) {
        const std::string who = SpeakerOf(r, speakers, mainName);
        // The size before the push is the index the new line will get, so the push must follow at
        // once.
        auto [it, added] = speakerLine.emplace(who, stats.speakers.size());
        if (added) stats.speakers.push_back(StatsLine{who, 0, {}});
        Add(stats.speakers[it->second], r, text, seconds);
      }
    }
    stats.chapters.push_back(std::move(line));
  }
  return stats;
}

void PrintStats(const StoryStats& stats, std::ostream& out) {
  out << "# Story stats\n\nTimes are the chat player's waits over every row once, at the default chat speed "
      << stats.speed << " (a row a choice leads to shows without its first wait); words/min is the pace that asks of a "
      << "reader on the rows that show a text.\n";
  // Copied so that the total can be added as the last table row without changing stats.
  std::vector<StatsLine> chapters = stats.chapters;
  chapters.push_back(stats.total);
  PrintTable("Chapters", chapters, out, true);
  PrintTable("Speakers (rows that show a text)", stats.speakers, out, false);
}

void PrintStatsJson(const StoryStats& stats, std::ostream& out) {
  nlohmann::json j;
  j["speed"] = stats.speed;
  // Set explicitly so that a story without chapters gives [] and not null.
  j["chapters"] = nlohmann::json::array();
  for (const StatsLine& line : stats.chapters) j["chapters"].push_back(LineJson(line));
  j["speakers"] = nlohmann::json::array();
  for (const StatsLine& line : stats.speakers) j["speakers"].push_back(LineJson(line));
  j["total"] = LineJson(stats.total);
  out << j.dump(2) << "\n";
}

int StatsCommand(const std::string& path, bool json, std::ostream& out) {
  std::vector<Finding> problems;
  const Story story = IsDataFolder(path) ? LoadTables(path, &problems) : LoadSources(path);
  // Findings go to stderr, which keeps the JSON on `out` parseable, and do not change the result
  // of 0.
  for (const Finding& p : problems) std::cerr << p.Text() << "\n";
  const StoryStats stats = ComputeStats(story);
  if (json) PrintStatsJson(stats, out);
  else PrintStats(stats, out);
  return 0;
}

}  // namespace story
