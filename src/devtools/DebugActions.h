#pragma once
// What the developer overlay reads and changes: the game's state through DataManager's own setters (so
// every edit is stored as play would store it), jumps in the story, and a short memory of the log. The
// overlay's widgets call these; tests call them too.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devtools {

struct CharacterRow {
  int index = 0;  // into the character table, from 0
  std::string name;
  int stat = 0;
  bool unlocked = false;  // unlocked and not locked again
};

// A collection kind the overlay lists: its rows' keys and the state's getter and setter.
struct CollectionKind {
  const char* title;
  std::vector<int> (*keys)();
  bool (*get)(int id);
  void (*set)(int id, bool value);
};

class DebugActions {
 public:
  static std::vector<CharacterRow> Characters();
  // Stats and unlocks are saved at once (with the position and the chat shown, as at a save point).
  static void SetStat(int index, int value);
  static void SetUnlocked(int index, bool unlocked);

  // Every event flag of the event table, and whether it is set.
  static std::vector<int> EventIds();
  static bool Event(int id);
  static void SetEvent(int id, bool on);

  // Achievements, history entries and routes.
  static const std::vector<CollectionKind>& Collections();

  static int Tickets();
  static void AdjustTickets(int amount);

  // Play moves to a row (of any chapter: its tables are read); false, and nothing done, when the row is not
  // the first of a chapter and not in the loaded chapter, or when no one handles jumps.
  static bool JumpTo(int chatId);
  static bool JumpToChapter(int chapter);
  // Installed by the application (a chapter change is its job).
  static void SetJumpHandler(std::function<void(int chatId)> handler);

  // The current row, one line per field.
  static std::vector<std::string> CurrentRow();
};

// The last lines of the log, kept from the moment it is made (any thread may log).
class LogTail {
 public:
  explicit LogTail(std::size_t keep = 200);
  ~LogTail();
  // Moves new lines in; returns the kept lines, oldest first.
  const std::deque<std::string>& Lines();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process's resident memory in bytes (0 when the system does not say).
std::size_t ResidentBytes();

}  // namespace devtools
