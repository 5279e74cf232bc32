#pragma once
// A writer's trial run (--start-at, --set): once the saved game is loaded, play moves to the chosen row with a
// fresh state (as a new game has it), and the chosen story events and character stats are set on top.
#include <utility>
#include <vector>

namespace core {

struct StoryStart {
  int row = 0;  // 0: play stays at the loaded position, with the loaded state
  std::vector<int> events;
  std::vector<std::pair<int, int>> stats;  // (character, value)
};

void ConfigureStoryStart(StoryStart start);
// Called when the boot has loaded the saved game; acts once per configuration.
void ApplyStoryStart();

}  // namespace core
