#pragma once
// The restart from a checkpoint, shared by the checkpoint list and the checkpoint cell: a yes/no popup, and
// on yes the running story is abandoned and play restarts at the checkpoint's row with its state. The new
// position, stats, locks, flags, disabled history and the empty transcript land in one durable save.
#include <string>
#include <vector>

class Checkpoint;

namespace vask::ui {

struct RestartPlan {
  int resetId = 0;
  std::vector<std::pair<int, int>> stats;  // character index, stat; later pairs win
  std::vector<int> events;
  std::vector<int> disabledCharacters;
  std::vector<int> disabledHistory;
};

// The plan of a checkpoint row: its eight pairs in order, its events and its disables.
RestartPlan PlanOf(const ::Checkpoint& row);

class CheckpointRestart {
 public:
  // Asks with `question` (buttons: interface texts 24 yes and 25 no) and restarts on yes. Nothing happens
  // while the game screen is busy or while a restart runs; a yes that arrives after its popup is gone is
  // ignored.
  static void Ask(const std::string& question, RestartPlan plan);
  // The steps after a yes, in their order; false when a restart already runs.
  static bool Run(const RestartPlan& plan);
  static bool Running();
  // The restart reached the chapter restart (the game screen is rebuilt from there).
  static void ResetForTests();
};

}  // namespace vask::ui
