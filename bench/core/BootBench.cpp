// Start-up and idle costs of the game: cold start to the title's ready state (the table reader's designed
// waits counted on the game clock, apart from the work), memory at the title and in the chat, and the cost
// of an idle frame while the title waits for a tap.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "CoreHarness.h"
#include "chat/ChatUIComponent.h"
#include "config/GameSetting.h"
#include "config/Setting.h"
#include "core/AppMain.h"
#include "core/Core.h"
#include "core/title/LoadingUIComponent.h"
#include "data/FileRead.h"
#include "data/Table.h"
#include "data/TableLoad.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/ListView.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScreenFade.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRenderer.h"
#include "media/SoundManager.h"
#include "platform/BiTrackingManager.h"
#include "sdk/TapSdk.h"
#include "shell/GameUIComponent.h"
#include "shell/kit/NotificationUtility.h"
#include "state/DataManager.h"
#include "support/SaveFolder.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;
const std::string kBuild = TL_BUILD_DIR;

double ResidentMB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
  return 0;
}

// One booting game in a fresh scene, with fresh saves (a first start) or with the data folder a previous
// game left (a later start); the headless window draws when asked. A kept folder is left for the caller.
class Game {
 public:
  enum class Folder { Remove, Keep };
  explicit Game(Folder folder = Folder::Remove, std::string laterStartIn = {}) : keep_(folder == Folder::Keep) {
    engine::SetConsoleLogging(false);
    engine::Scene::ResetForTests();
    Reset();
    if (!laterStartIn.empty()) {
      folder_ = std::move(laterStartIn);
      engine::SaveSettings::Default() = engine::SaveSettings{};
      engine::SaveSettings::Default().folder = folder_;
      engine::Preferences::ResetForTests(folder_ + "/preferences.json");
    } else {
      folder_ = testsupport::UseFreshSaveFolder("tl-bench-core");
    }
    engine::SetDataFolder(folder_);
    engine::Resources::SetRoot(kBuild + "/Resources");
    TableLoad::SetDataFolder(kBuild + "/data");
    engine::FontLibrary::Get().LoadConfig(kBuild + "/Resources/Fonts/fonts.json");
    engine::ScreenFade::Get().LoadPresets(kBuild + "/Resources/Transition Data");
    core::RegisterComponents();
    engine::Runtime::AddHook(engine::FramePhase::Animate,
                             [] { engine::ScreenFade::Get().Update(engine::Time::UnscaledDeltaTime()); });
  }
  ~Game() {
    engine::Scene::ResetForTests();
    engine::Resources::WaitForWorker();
    Reset();
    engine::Preferences::ResetForTests();
    engine::Canvas::SetMain(nullptr);
    window_.Close();
    std::error_code error;
    if (!keep_) fs::remove_all(folder_, error);
  }

  bool OpenWindow() {
    engine::WindowOptions options;
    options.headless = true;
    if (!window_.Open(options)) return false;
    engine::Canvas::SetMain(&window_.GetCanvas());
    return true;
  }
  void Draw() { renderer_.DrawFrame(window_); }

  void Load() {
    engine::SceneLoadResult main = engine::LoadScene("Scenes/Main");
    canvas_ = main.root;
    if (!canvas_) return;
    if (!canvas_->GetComponentInChildren<vask::ui::GameUIComponent>(true))
      core_harness::AddBareGameRoot(canvas_);
    app_ = AppMain::Ins();
    title_ = vask::ui::LoadingUIComponent::Get();
  }

  // One frame once the file reads started so far have handed over (as a quick device would see them).
  void Frame(bool draw) {
    while (FileRead::InFlight() > 0) std::this_thread::yield();
    sdk::TapSdk::WaitForPending();
    engine::Resources::WaitForWorker();
    engine::Runtime::Step(kFrame);
    gameSeconds_ += kFrame;
    if (draw) Draw();
  }
  template <class F>
  bool StepUntil(F done, bool draw, double limit = 20.0) {
    for (double t = 0; t < limit; t += kFrame) {
      if (done()) return true;
      Frame(draw);
    }
    return done();
  }
  bool Ready() const { return app_ && title_ && app_->BootComplete() && title_->interactable; }
  bool InChat() const { return app_ && app_->ChapterLoads() > 0 && !app_->SceneManager().IsMoving(); }

  AppMain* app_ = nullptr;
  vask::ui::LoadingUIComponent* title_ = nullptr;
  double gameSeconds_ = 0;
  std::string folder_;

 private:
  // The stores a boot fills, back to a fresh process's (the same list since the benchmark's first numbers,
  // so that runs of older builds compare).
  static void Reset() {
    sdk::TapSdk::ResetForTests();
    engine::ClearMainThreadQueue();
    Core::ResetForTests();
    vask::util::DataManager::ResetForTests();
    vask::util::NotificationUtility::ResetForTests();
    vask::util::BiTrackingManager::ResetForTests();
    sdk::PublisherBridge::ResetForTests();
    vask::media::SoundManager::ResetForTests();
    Table::ResetForTests();
    CoreSystem::Setting::ResetForTests();
    vask::global::GameSetting::ResetForTests();
    engine::SpriteLibrary::ResetForTests();
    engine::ScreenFade::ResetForTests();
    engine::ClearTemplateCache();
    vask::ui::ChatUIComponent::SetResetChatDataPoc({});
    vask::ui::ChatUIComponent::SetMoveToDeathScene({});
    engine::SaveFile::CloseAll();
    engine::EventSystem::ResetForTests();
  }

  bool keep_ = false;
  engine::Window window_;
  engine::UIRenderer renderer_;
  engine::GameObject* canvas_ = nullptr;
};

// Wall time from loading the main scene to the ready title, the frames stepped without drawing. The game
// clock's seconds are the designed waits (0.1 s polls per table, the 1.0 s drain, the frame waits).
void BM_ColdStartToTitleReady(benchmark::State& state) {
  double gameSeconds = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto game = std::make_unique<Game>();
      state.ResumeTiming();
      game->Load();
      if (!game->StepUntil([&] { return game->Ready(); }, false)) state.SkipWithError("the title never got ready");
      state.PauseTiming();
      gameSeconds = game->gameSeconds_;
      frames = gameSeconds / kFrame;
    }
    state.ResumeTiming();
  }
  state.counters["designed_waits_game_s"] = gameSeconds;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_ColdStartToTitleReady)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same from a data folder that a first start left: what most starts cost. A first start also makes and
// durably saves what a device keeps (the device id, the default options), which a later one only reads.
void BM_LaterStartToTitleReady(benchmark::State& state) {
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder;
    {
      Game first(Game::Folder::Keep);
      first.Load();
      if (!first.StepUntil([&] { return first.Ready(); }, false)) state.SkipWithError("the first start never got ready");
      folder = first.folder_;
    }
    {
      Game game(Game::Folder::Keep, folder);
      state.ResumeTiming();
      game.Load();
      if (!game.StepUntil([&] { return game.Ready(); }, false)) state.SkipWithError("the title never got ready");
      state.PauseTiming();
      gameSeconds = game.gameSeconds_;
    }
    std::error_code error;
    fs::remove_all(folder, error);
    state.ResumeTiming();
  }
  state.counters["designed_waits_game_s"] = gameSeconds;
}
BENCHMARK(BM_LaterStartToTitleReady)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opens the headless window and boots to the ready title, every frame drawn; false (the benchmark skipped)
// when either fails.
bool BootToReadyTitle(Game& game, benchmark::State& state) {
  if (!game.OpenWindow()) {
    state.SkipWithError("no headless window");
    return false;
  }
  game.Load();
  if (!game.StepUntil([&] { return game.Ready(); }, true)) {
    state.SkipWithError("the title never got ready");
    return false;
  }
  return true;
}

// Resident memory with every frame drawn: at the ready title, then after 20 s of chat.
void BM_MemoryAtTitleAndInChat(benchmark::State& state) {
  for (auto _ : state) {
    Game game;
    if (!BootToReadyTitle(game, state)) return;
    state.counters["rss_title_MB"] = ResidentMB("VmRSS");
    game.title_->Tap();
    if (!game.StepUntil([&] { return game.InChat(); }, true)) {
      state.SkipWithError("the chat never came up");
      return;
    }
    for (int i = 0; i < 20 * 60; ++i) game.Frame(true);
    state.counters["rss_chat_MB"] = ResidentMB("VmRSS");
    state.counters["peak_rss_MB"] = ResidentMB("VmHWM");
  }
}
BENCHMARK(BM_MemoryAtTitleAndInChat)->Unit(benchmark::kMillisecond)->Iterations(1);

// Out of line, so that callgrind can count the measured frames alone (--toggle-collect=*StepAndDrawMeasuredFrame*).
[[gnu::noinline]] void StepAndDrawMeasuredFrame(Game& game) {
  engine::Runtime::Step(kFrame);
  game.Draw();
}

// One frame of the ready title, drawn: what a frame costs if the loop runs; "loop_may_sleep" is 1 when
// nothing moves or waits on time, so the desktop loop blocks on input instead of running frames at all.
void BM_IdleFrameAtReadyTitle(benchmark::State& state) {
  Game game;
  if (!BootToReadyTitle(game, state)) return;
  for (int i = 0; i < 120; ++i) game.Frame(true);
  const auto start = std::clock();
  for (auto _ : state) StepAndDrawMeasuredFrame(game);
  const double cpuPerFrame = double(std::clock() - start) / CLOCKS_PER_SEC / double(state.iterations());
  state.counters["core_share_at_60fps_pct"] = cpuPerFrame * 60.0 * 100.0;
  state.counters["loop_may_sleep"] = engine::Runtime::IsWaitingOnTime() ? 0 : 1;
}
BENCHMARK(BM_IdleFrameAtReadyTitle)->Unit(benchmark::kMicrosecond);

// Whether the chat shows a choice (its reply buttons' cell is on screen).
bool ChoiceShown() {
  bool shown = false;
  engine::Scene::Root()->ForEachInTree([&](engine::GameObject& o) {
    shown = shown || (o.ActiveInHierarchy() && o.Name().rfind("ChatCell_Select", 0) == 0);
  });
  return shown;
}

// One frame of the first chapter's chat waiting at its first choice, drawn: the reply buttons pulse, the rest
// stands.
void BM_FrameAtAChoice(benchmark::State& state) {
  Game game;
  if (!BootToReadyTitle(game, state)) return;
  game.title_->Tap();
  if (!game.StepUntil([&] { return game.InChat(); }, true) || !game.StepUntil(ChoiceShown, true, 120.0)) {
    state.SkipWithError("the chat never came to a choice");
    return;
  }
  for (int i = 0; i < 120; ++i) game.Frame(true);
  for (auto _ : state) StepAndDrawMeasuredFrame(game);
  state.counters["still_at_the_choice"] = ChoiceShown() ? 1 : 0;
}
BENCHMARK(BM_FrameAtAChoice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
