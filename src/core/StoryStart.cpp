/*
 * Holds one start configuration in a function-local static until ApplyStoryStart takes it and
 * writes it into DataManager; configuring again before that replaces the whole earlier one.
 */
#include "core/StoryStart.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "state/DataManager.h"

namespace core {

namespace {
StoryStart& Pending() {
  static StoryStart start;
  return start;
}
}  // namespace

void ConfigureStoryStart(StoryStart start) { Pending() = std::move(start); }

void ApplyStoryStart() {
  using vask::util::DataManager;
  // Taking the configuration leaves an empty one behind, so a second call changes nothing.
  StoryStart start = std::exchange(Pending(), StoryStart{});
  if (start.row > 0) {
    // Runs first so that the row, events and stats below land on the new game's state.
    DataManager::NewGame();
    DataManager::SetBackgroundMusicHistory("");
    DataManager::SetId(start.row);
    engine::LogInfo(engine::Format("Story start: row {0} with a fresh state", start.row));
  }
  for (int id : start.events) {
    DataManager::SetEventContains(id);
    engine::LogInfo(engine::Format("Story start: event {0} set", id));
  }
  for (const auto& [character, value] : start.stats) {
    DataManager::SetCharacterStat(character, value);
    engine::LogInfo(engine::Format("Story start: character {0}'s stat set to {1}", character, value));
  }
}

}  // namespace core
