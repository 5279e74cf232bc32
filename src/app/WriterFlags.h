#pragma once
// The writer's flags of the game binary: where play starts (--start-at) and which flags and stats it starts
// with (--set), checked against the tables before anything opens, and the scratch data folder such a run
// plays in when no --data-dir is given (a trial never touches the player's saves).
#include <string>

namespace app {

struct AppOptions;

// One --set item: "event:ID" (the story event ID set) or "stat:CHARACTER=VALUE" (that character's stat). Adds
// it to the options; false, with `message` saying what was expected, when the text is neither.
bool ParseStoryPreset(const std::string& text, AppOptions& options, std::string& message);

// Whether --start-at and --set name what the tables in `tableDir` hold: the row in its chapter's table, the
// characters in the character table. Empty when they do, else one line naming what is missing and where.
std::string CheckStoryPresets(const AppOptions& options, const std::string& tableDir);

// A run that starts somewhere else, with other flags or on a story being written plays in a folder of its
// own: --start-at, --set or --watch without --data-dir.
bool WantsScratchDataFolder(const AppOptions& options);

// The `story` program beside the game's binary (what --watch builds the sources with).
std::string StoryToolBeside();
// Empty when --watch names a sources folder and the story tool is there to build it, else why not.
std::string CheckWatch(const AppOptions& options);

// A new empty folder under the system's temporary folder, removed (with everything in it) when this goes.
class ScratchFolder {
 public:
  ScratchFolder() = default;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();
  // Empty, with `error` set, when no folder could be made.
  std::string Make(std::string& error);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace app
