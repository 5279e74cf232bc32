#pragma once
// The game binary's command line.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct AppOptions {
  bool headless = false;
  std::string dataDir;    // saves, preferences, log; empty: the per-user data folder
  std::string resources;  // empty: <exe>/../Resources, then ./Resources
  std::string data;       // the read-only table folder; empty: <exe>/../data
  int frames = -1;        // stop after this many frames; -1: run until quit (headless without a script: 1)
  double fixedDt = -1;    // seconds per frame; negative: the real clock (headless: 1/60)
  std::string safeArea;   // "L,T,R,B" in canvas pixels
  int windowWidth = 540;
  int windowHeight = 960;
  bool windowGiven = false;  // --window: that size, and nothing remembered
  std::string renderer = "auto";  // auto | gpu | software
  std::string script;
  std::string screenshot;  // written at exit
  bool gallery = false;
  bool version = false;   // print the version and stop
  // The headless player (the game's driver reads these): taps through, picks replies, prints the story.
  bool autoplay = false;
  uint32_t autoplaySeed = 0;
  std::string choices;    // "1,2,1": the picks, 1-based, in order
  int untilChapter = 0;   // stop when play reaches this chapter
  std::string lang;       // the device language for this run ("ko", "en", "zh_CN", ...)
  bool loginGate = false;     // the store's login window on the title, as on the Chinese store's phones
  bool debugOverlay = false;  // the developer overlay on the back key (the game setting's debug switch)
  bool storyGraph = false;    // the developer screen of the current chapter's row graph over the game
  // The writer's flags: play from this row with a fresh state (0: from the saved position), these story
  // events set and these (character, value) stats set first.
  int startAt = 0;
  std::vector<int> setEvents;
  std::vector<std::pair<int, int>> setStats;
  std::string watch;   // a story sources folder: rebuilt and reloaded into the running game as it changes
  bool trace = false;  // with autoplay: each row's sounds, background, flags and stat changes
};

// Parses argv. Returns -1 to go on; otherwise the process exit code (help shown, or an error with
// `message` set).
int ParseAppOptions(int argc, char** argv, AppOptions& options, std::string& message);

}  // namespace app
