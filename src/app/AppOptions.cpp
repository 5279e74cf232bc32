/*
 * Turns argv into an AppOptions in two passes. CLI11 first writes most fields directly through
 * references and applies the per-option checks. The story presets and the window size go into
 * local strings, which are read only after that parse succeeds. The result is -1 to go on, 0 after
 * printing the help, or 2 for an error; after a 2 the options may be partly filled, since nothing
 * is rolled back.
 */
#include "app/AppOptions.h"

#include "app/WriterFlags.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>

namespace app {

int ParseAppOptions(int argc, char** argv, AppOptions& o, std::string& message) {
  CLI::App cli{"Threadlight"};
  std::string window;
  cli.add_flag("--headless", o.headless, "Run without a window (software renderer on an offscreen surface)");
  cli.add_option("--data-dir", o.dataDir, "Folder for saves, preferences and the log");
  cli.add_option("--resources", o.resources, "The game's Resources folder");
  cli.add_option("--data", o.data, "The read-only table folder");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--fixed-dt", o.fixedDt, "Seconds per frame (a stepped clock)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // A non-empty string from a validator makes CLI11 refuse the value. 0.0166 and 10
            // pass; 0, -1, 10.5 and nan do not.
            double value = 0;
            // Also refuses nan and inf, which parse as numbers but would stop or race the clock.
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value <= 0 || value > 10)
              return "expected seconds per frame above 0 and at most 10, got " + text;
            return {};
          },
          "SECONDS"));
  cli.add_option("--safe-area", o.safeArea, "Safe-area insets L,T,R,B in canvas pixels");
  cli.add_option("--window", window, "Window size WxH in pixels");
  cli.add_option("--renderer", o.renderer, "auto (by the GL driver), gpu or software")
      ->check(CLI::IsMember({"auto", "gpu", "software"}));
  cli.add_option("--script", o.script, "Script of taps, keys, waits, screenshots and dumps");
  cli.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG at exit");
  cli.add_flag("--gallery", o.gallery, "Open the widget gallery");
  cli.add_flag("--version", o.version, "Print the version and stop");
  // A seed of 0 is valid and is also the field's default, so the callback sets a separate flag
  // that tells a given seed from none.
  cli.add_option("--autoplay", o.autoplaySeed, "Play on its own with this seed, printing the story")
      ->each([&o](const std::string&) { o.autoplay = true; });
  cli.add_option("--choices", o.choices, "With --autoplay: the replies to pick, e.g. 1,2,1");
  cli.add_option("--until-chapter", o.untilChapter, "With --autoplay: stop when play reaches chapter N")
      ->check(CLI::PositiveNumber);
  cli.add_option("--lang", o.lang, "The device language for this run (a locale such as ko_KR, en_US, zh_CN)");
  cli.add_flag("--debug-overlay", o.debugOverlay, "Turn the debug switch on: the back key opens the developer overlay");
  cli.add_flag("--login-gate", o.loginGate, "Show the store's login window on the title (its stand-in answers)");
  cli.add_flag("--story-graph", o.storyGraph, "Developer screen: the current chapter's row graph over the game");
  std::vector<std::string> presets;
  cli.add_option("--start-at", o.startAt, "Play from this row (a chat id) with a fresh state")
      ->check(CLI::PositiveNumber);
  cli.add_option("--set", presets, "Preset a flag or a stat first: event:ID or stat:CHARACTER=VALUE (repeatable)");
  cli.add_option("--watch", o.watch, "A story sources folder: built, and rebuilt into the running game when it changes");
  auto* autoplay = cli.get_option("--autoplay");
  // needs() makes --trace without --autoplay a parse error.
  cli.add_flag("--trace", o.trace, "With --autoplay: print each row's sounds, background, flags and stat changes")
      ->needs(autoplay);
  // CallForHelp derives from ParseError, so its handler has to come first; otherwise --help would
  // end as an error with code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::printf("%s", cli.help().c_str());
    return 0;
  } catch (const CLI::ParseError& e) {
    message = e.what();
    return 2;
  }
  for (const std::string& preset : presets)
    if (!ParseStoryPreset(preset, o, message)) return 2;
  if (!window.empty()) {
    int w = 0, h = 0;
    char tail = 0;
    // The trailing %c catches leftovers: 540x960 converts two items and passes, 540x960p converts
    // three and 540 only one, so both are refused.
    if (std::sscanf(window.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384) {
      message = "--window: expected WxH, e.g. 540x960";
      return 2;
    }
    o.windowWidth = w;
    o.windowHeight = h;
    o.windowGiven = true;
  }
  return -1;
}

}  // namespace app
