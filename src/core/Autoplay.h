#pragma once
// The headless player: taps through the title and the waits, picks the replies of each choice (in a given
// order, else by a seeded random draw), and prints the story as it plays, one line per row shown, until an
// ending, a chosen chapter, or the end of the run.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

struct ChatData;

namespace core {

class TraceLines;

// Picks reply `index` (0-based) of the choice the chat waits on, through the choice cell on screen, as a
// press of its button would (the reply's cost included), so nothing happens while its buttons are off;
// false when no choice cell offers it.
bool PickShownReply(int index);

class Autoplay : public engine::Component {
 public:
  struct Options {
    uint32_t seed = 1;
    // 1-based picks, used in order before the seeded draw takes over.
    std::vector<int> choices;
    // Stop when play reaches this chapter (0: no such stop).
    int untilChapter = 0;
    // Frames to go on after the end was seen, so the last screen is drawn and saved.
    int settleFrames = 300;
    FILE* out = stdout;
    // Also each row's sounds, background, flags and stat changes (TraceLines).
    bool trace = false;
  };

  // Parses "1,2,1"; false (with `bad` set) on an entry that is not a positive number.
  static bool ParseChoices(const std::string& text, std::vector<int>& picks, std::string& bad);

  Autoplay();
  ~Autoplay() override;
  void Configure(Options options);
  bool Finished() const { return finished_; }
  // The lines printed so far.
  const std::vector<std::string>& Lines() const { return lines_; }

 protected:
  void LateUpdate() override;

 private:
  void Print(std::string line);
  void Emit(std::string line);
  void Finish();
  void WatchRows();
  void WatchTranscript();
  bool HandleChoice();
  // A reply refused for want of tickets: earns them in the store, then presses the reply again.
  bool EarnTickets(const ChatData& row);
  bool AnswerPopup();
  std::string RowLine(const ChatData& row) const;
  int NextPick(int optionCount);

  Options options_;
  std::mt19937 random_{1};
  size_t nextChoice_ = 0;
  size_t printed_ = 0;
  int lastId_ = 0;
  int lastChapter_ = 0;
  int pickedAtId_ = 0;
  bool choicePending_ = false;  // a pick was made; its choice row leaves the transcript
  int lastPick_ = 0;
  bool refused_ = false;        // the last pick was refused (too few tickets)
  std::set<int> announced_;
  bool finished_ = false;
  int endingSeen_ = -1;  // frames since the end was seen; -1 while playing
  std::vector<std::string> lines_;
  std::unique_ptr<TraceLines> trace_;
  const engine::Component* seeded_ = nullptr;  // the chat player whose random draws follow the seed
};

}  // namespace core
