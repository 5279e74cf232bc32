#pragma once
// The chat script without a screen: it reads the rows of the loaded chapter (Table::ChatData) and the End
// table, tests the command conditions that choose a row's successor, applies the commands' effects on the
// player's state (ChatState) and says what is left for a screen to do (CommandEffect). The chat player
// drives it between its waits and cells; a headless caller drives it with Start, Run and Pick.
//
// Headless, per play: fill the tables (LoadChapter, plus Table::End() for outcomes), construct with a state
// (MemoryChatState) and a seed, Start(first row), then Run() until it stops: at a choice Pick(reply) (which
// runs on to the next stop), at a chapter change LoadChapter(that chapter) and Start(stop.id), at an outcome
// Run() again from its restart row or begin a new play. Nothing is allocated or logged per row unless
// `trace` is set; the random successors follow the seed, so a play is repeatable from (seed, picks).
#include <cstdint>
#include <random>
#include <string_view>

#include "chat/interp/ChatState.h"
#include "chat/interp/ScriptRow.h"

class End;

namespace vask::chat {

// What a command leaves to the screen after its effect on the state. The chat player waits one frame after
// every command except Skip and the fades (which wait their fade).
struct CommandEffect {
  enum class Kind : uint8_t {
    None,        // the state alone (or nothing)
    Skip,        // nothing, not even the frame: a Transite with no direction
    Background,  // show the picture `value` behind the chat (already remembered)
    PlayMusic,   // play music `value` (already remembered)
    PlayEffect,  // play sound effect `value`
    StopMusic,   // stop the music over one second (already forgotten)
    Notice,      // queue interface text `id` as an in-game notification
    End,         // End row `id`: the state is at its restart point; show the ending card
    Dream,       // End row `id`: as End, with progress kept; show the dream card
    Death,       // End row `id`: the state is at its restart point; move to the death screen
    Interlude,   // End row `id`: show the interlude over the chat and pause it
    FadeOut,     // preset `id` over `seconds`; the chat stays unscrollable until a FadeIn completes
    FadeIn,      // preset `id` over `seconds`
    SnapToTop,   // a page break: the next messages begin at the top of an empty view
  };
  Kind kind = Kind::None;
  int id = 0;
  float seconds = 0;
  std::string_view value;  // into the row's value; valid while the row is
};

// Where a headless run stopped.
struct ChatStop {
  enum class Kind : uint8_t {
    Choice,         // row `id` waits for a reply (`options` of them)
    Outcome,        // an ending, dream or death (`outcome`, End row `endId`) after row `id`
    ChapterChange,  // the successor `id` lies in another chapter (the state is still on the row before)
    Ended,          // successor 0 after row `id`, or a row kind outside the vocabulary
    Missing,        // the current id `id` has no row in the loaded chapter
    Limit,          // `maxRows` rows went by without a stop (a loop without choices)
  };
  Kind kind = Kind::Ended;
  int id = 0;
  int options = 0;
  CommandEffect::Kind outcome = CommandEffect::Kind::None;
  int endId = 0;
};

// Told of every row a headless run passes and every command effect it applies (coverage, traces).
class ChatObserver {
 public:
  virtual ~ChatObserver() = default;
  virtual void OnRow(const ChatData& row) { (void)row; }
  virtual void OnEffect(const ChatData& row, int slot, const CommandEffect& effect) {
    (void)row, (void)slot, (void)effect;
  }
};

class ChatInterpreter {
 public:
  struct Options {
    uint32_t seed = 5489;  // the random successors' draws
    bool trace = true;     // information lines per row (random draws, backgrounds)
  };

  explicit ChatInterpreter(ChatState& state) : ChatInterpreter(state, Options{}) {}
  ChatInterpreter(ChatState& state, Options options);

  ChatState& State() const { return state_; }
  void Reseed(uint32_t seed) { random_.seed(seed); }

  // ---- The tables ----
  // Replaces the loaded chapter's rows with those of a chapter table file's bytes; the rows read before a
  // broken one stay. Answers how many rows it read.
  static size_t LoadChapter(std::string_view bytes);
  static const ChatData* Row(int id);
  // Logs "id:{0} / Table.End is none !!" when the End table lacks the id.
  static const ::End* EndRow(int id);
  const ChatData* CurrentRow() const { return Row(state_.Id()); }

  // ---- Rules of one row ----
  // Whether the command kind has an entry in the registry (every kind but Param and unknown values).
  static bool HasCommand(Command kind);
  // The command's test; commands that test nothing hold. No effect but log lines.
  bool Condition(Command kind, Parameter param, std::string_view value) const;
  // The successor of an ordinary row: with selectIndexRandom any entry at random, otherwise entry 0 when the
  // four conditions hold (tested in slot order up to the first that fails) and entry 1 when one fails; 0
  // when the row has no successor for the outcome (logged).
  int ChooseSuccessor(const ChatData& row);
  // The successor of a Random row: one of the entries above 0, uniformly; 0 when there is none.
  int DrawRandomSuccessor(const ChatData& row);
  // Applies slot 1..4 of the row to the state and says what is left to the screen. A kind without a
  // registry entry is an empty slot.
  CommandEffect RunCommand(const ChatData& row, int slot);
  CommandEffect Apply(Command kind, Parameter param, std::string_view value);

  // The slots a reply runs, first..last (none when first > last).
  struct ReplySlots {
    int first = 1;
    int last = 0;
  };
  // Reply `reply` (from 0) of a choice row: moves the state to the reply's successor when the row has one
  // (otherwise the state stays on the choice) and answers the slots to run. Select: reply 0 takes entry 0
  // with slots 1 and 2, reply 1 entry 2 with slots 3 and 4. Select1, Select3, Select4: reply i takes entry i
  // with slot i+1. No condition is tested.
  ReplySlots TakeReply(const ChatData& row, int reply);

  // After a row's commands: successor 0 (with `endAtZero`) stops; one in the chapter of the current id
  // becomes the current id; one in another chapter (0 among them without `endAtZero`) is a chapter change
  // and leaves the current id alone.
  enum class Move : uint8_t { Stop, Row, Chapter };
  Move MoveTo(int next, bool endAtZero);

  // ---- Headless play ----
  void Start(int id) { state_.SetId(id); }
  // Plays from the current row until a stop.
  ChatStop Run(ChatObserver* observer = nullptr, int maxRows = 1 << 20);
  // Takes reply `reply` of the choice at the current row, runs its slots and plays on to the next stop.
  // Not at a choice: a Missing or Ended stop at the current id.
  ChatStop Pick(int reply, ChatObserver* observer = nullptr, int maxRows = 1 << 20);

 private:
  size_t RandomIndex(size_t count);

  ChatState& state_;
  Options options_;
  std::mt19937 random_;
};

}  // namespace vask::chat
