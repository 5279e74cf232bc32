#pragma once
// `story stats`: words and rows per chapter, per speaker and per language, and how long the chat player
// takes to show every row at the default chat speed.
#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Story.h"

namespace story {

constexpr std::array<const char*, 3> kStatsLanguages = {"kor", "eng", "cns"};

struct LanguageCount {
  long words = 0;
  int texts = 0;          // rows that show a text in this language
  double seconds = 0;     // the chat player's waits over those rows and the rows that show no text
  double textSeconds = 0; // the waits of the rows that show a text, for the pace in words per minute
};

struct StatsLine {
  std::string name;  // "chapter 1", a speaker's name, or the whole story
  int rows = 0;
  std::array<LanguageCount, kStatsLanguages.size()> languages{};
};

struct StoryStats {
  float speed = 1;  // the default chat speed (DEFAULT_GAME_SPEED)
  std::vector<StatsLine> chapters;
  std::vector<StatsLine> speakers;  // in order of first appearance
  StatsLine total;
};

StoryStats ComputeStats(const Story& story);

// Words of a shown text: runs of letters and digits (with apostrophes inside), each Han character or kana
// on its own; markup tags, punctuation and the line-break ';' separate words.
long CountWords(std::string_view text);

// Seconds the chat player waits on a row at `speed`: the row's delay over the speed as often as the chat
// player's steps for its kind wait (chat/interp's ChatDisplaySteps), the first wait skipped on a row a reply
// leads to; SnapToTop waits once more, and Transite's fade lasts the delay itself.
double RowSeconds(const ChatData& row, float speed, bool afterChoice);

void PrintStats(const StoryStats& stats, std::ostream& out);
void PrintStatsJson(const StoryStats& stats, std::ostream& out);

// Reads sources or a data folder and prints its stats; 0 on success.
int StatsCommand(const std::string& path, bool json, std::ostream& out);

}  // namespace story
