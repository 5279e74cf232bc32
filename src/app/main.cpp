// The game binary: installs the game's entry (the boot code of src/core) and runs the app.
#include "app/App.h"
#include "app/AppOptions.h"
#include "app/GameEntry.h"
#include "core/AppMain.h"
#include "config/GameSetting.h"
#include "core/Autoplay.h"
#include "core/StoryStart.h"
#include "core/StoryWatch.h"
#include "core/title/TitleImage.h"
#include "app/WriterFlags.h"
#include "devtools/DebugOverlay.h"
#include "data/TableLoad.h"
#include "engine/scene/GameObject.h"
#include "timeline/StoryGraphScreen.h"

#include <cstdio>
#include <filesystem>

// Registers the components and hooks first and enters app::Main last, so that everything is in
// place when the app runs.
int main(int argc, char** argv) {
  core::RegisterComponents();
  app::SetOverlayDrawer([](SDL_Window* window, SDL_Renderer* renderer) {
    return devtools::DebugOverlay::Get().Draw(window, renderer);
  });
  app::SetFirstPicture(vask::ui::Title::TitleImage::PictureOnThisDevice);
  // The body tolerates a null `root`: settings that need no object are still applied, while the
  // parts that add components are skipped.
  app::RegisterGameEntry([](engine::GameObject* root) {
    TableLoad::SetDataFolder(app::TableDataDir());
    const app::AppOptions& options = app::Options();
    if (options.loginGate) vask::global::GameSetting::Instance().UseStoreLoginGate = true;
    if (options.debugOverlay) vask::global::GameSetting::Instance().Cheat_DebugLog_Mode = true;
    if (options.storyGraph && root) root->AddComponent<vask::ui::StoryGraphScreen>();
    core::ConfigureStoryStart({options.startAt, options.setEvents, options.setStats});
    if (!options.watch.empty() && root) {
      core::StoryWatch::Options watch;
      // Made absolute here, so a later change of the current directory cannot redirect the watch.
      watch.sources = std::filesystem::absolute(options.watch).lexically_normal().string();
      watch.storyTool = app::StoryToolBeside();
      // A stepped clock sees each rebuild on a fixed frame.
      watch.waitForBuild = options.fixedDt > 0;
      // Configure returns the folder of the tables to check against; when it is empty the presets
      // are checked against the ordinary table folder. A bad preset is refused with status 2, the
      // one for a bad command line.
      std::string tables = root->AddComponent<core::StoryWatch>()->Configure(std::move(watch));
      // --start-at and --set name rows and characters of the story being written.
      if (std::string bad = app::CheckStoryPresets(options, tables.empty() ? app::TableDataDir() : tables); !bad.empty())
        app::RefuseStart(2, bad);
    }
    // From here on the code serves autoplay alone, so setup that other runs need must stand above
    // this return.
    if (!options.autoplay || !root) return;
    core::Autoplay::Options play;
    play.seed = options.autoplaySeed;
    play.untilChapter = options.untilChapter;
    play.trace = options.trace;
    std::string bad;
    // A bad reply number is only reported on stderr; autoplay is still added and the run goes on.
    if (!options.choices.empty() && !core::Autoplay::ParseChoices(options.choices, play.choices, bad))
      std::fprintf(stderr, "threadlight: --choices: \"%s\" is not a reply number; drawing by the seed\n", bad.c_str());
    root->AddComponent<core::Autoplay>()->Configure(std::move(play));
  });
  return app::Main(argc, argv);
}
