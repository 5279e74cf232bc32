// The game screen's per-frame costs: an idle frame with the chat paused (the per-frame button state and
// the banner's queue check, drawn through the headless renderer), a tab slide out and back, and one banner
// from the queue to its slide-out. Allocations are counted per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "chat/ChatUIComponent.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UIRenderer.h"
#include "shell/GameUIComponent.h"
#include "shell/kit/NotificationUtility.h"
#include "shell/ShellComponents.h"
#include "support/SaveFolder.h"
#include "state/DataManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The game screen from its template under a full-screen canvas, entered, with the chat paused.
struct Screen {
  // Global state left by an earlier benchmark is reset before anything is built. An empty save
  // folder or a template that does not build aborts the run, so no figures come from half a
  // screen.
  Screen() {
    engine::Scene::ResetForTests();
    folder = testsupport::UseFreshSaveFolder("tl-shell-bench");
    if (folder.empty()) std::abort();
    vask::util::DataManager::ResetForTests();
    vask::util::DataManager::InitDefualtES3Setting();
    vask::util::NotificationUtility::ResetForTests();
    engine::Resources::SetRoot(std::string(TL_BUILD_DIR) + "/Resources");
    engine::FontLibrary::Get().LoadConfig(std::string(TL_BUILD_DIR) + "/Resources/Fonts/fonts.json");
    vask::ui::RegisterShellComponents();
    engine::GameObject* canvas = engine::GameObject::Create("MainCanvas");
    canvas->SetTag("MainCanvas");
    canvas->Transform().SetAnchors({0, 0}, {1, 1});
    engine::SceneLoadResult built = engine::LoadTemplateCached("Prefabs/Shell/GameRoot")->Build(canvas);
    if (!built.root) std::abort();
    game = built.root->GetComponent<vask::ui::GameUIComponent>();
    game->InitChatUI();
    game->chatUIComponent->Play_Pause_Toggle(false);
    vask::util::NotificationUtility::Ins().Initialize();
    window.Open({540, 960, true, "bench"});
    // Half a second of game time passes before any measurement. These frames are stepped but not
    // drawn.
    engine::Runtime::StepFrames(30, kFrame);
  }
  // The save files are closed before their folder is removed, and the global state is reset so
  // that the next Screen starts afresh. `renderer` is destroyed after this body and before
  // `window`, being declared later.
  ~Screen() {
    window.Close();
    engine::Scene::ResetForTests();
    engine::SaveFile::CloseAll();
    vask::util::DataManager::ResetForTests();
    vask::util::NotificationUtility::ResetForTests();
    engine::Preferences::ResetForTests();
    engine::ClearTemplateCache();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  // The step comes first, so the drawing shows the state of this same frame.
  void Frame() {
    engine::Runtime::Step(kFrame);
    renderer.DrawFrame(window);
  }

  std::string folder;
  vask::ui::GameUIComponent* game = nullptr;
  engine::Window window;
  engine::UIRenderer renderer;
};

void BM_IdleGameScreenFrame(benchmark::State& state) {
  Screen screen;
  // The constructor has drawn nothing yet, so these frames take the renderer's first-use
  // allocations out of the count that starts below.
  for (int i = 0; i < 10; ++i) screen.Frame();
  const long before = bench::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    screen.Frame();
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - before) / frames;
}
BENCHMARK(BM_IdleGameScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_TabSlideOutAndBack(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    screen.game->SwitchTabView(1);
    // A fixed 26 frames, about 0.43 s of game time, with no check that the slide has ended. If the
    // slide's length changes, change both loops and the counter of 52 together. Ending on tab 2
    // makes each further iteration start from the same tab.
    for (int i = 0; i < 26; ++i) screen.Frame();
    screen.game->SwitchTabView(2);
    for (int i = 0; i < 26; ++i) screen.Frame();
  }
  state.counters["frames"] = 52;
}
BENCHMARK(BM_TabSlideOutAndBack)->Unit(benchmark::kMillisecond);

void BM_OneBanner(benchmark::State& state) {
  Screen screen;
  auto& banner = vask::util::NotificationUtility::Ins();
  for (auto _ : state) {
    banner.Append(std::string("A knock at the door"));
    int frames = 0;
    // At least one frame runs before the banner's state is asked. The loop then goes on until
    // nothing is running and the queue is empty, so the next iteration's message starts alone. The
    // cap of 1000 frames, about 16.7 s of game time, ends the loop if the banner never finishes.
    do {
      screen.Frame();
      ++frames;
    } while ((banner.IsRunning() || !banner.MessageQueue().empty()) && frames < 1000);
    state.counters["frames"] = frames;
  }
}
BENCHMARK(BM_OneBanner)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN because SDL reads its driver variables when it
// initializes, so they must be set before a benchmark opens a window. The dummy drivers need no
// display or sound device, and the last argument 1 replaces values already in the environment.
int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("TL_TEST", "1", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
