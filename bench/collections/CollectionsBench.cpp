// The achievements tab with 2,000 achievements (every third unlocked, every third hinted) on the game
// screen, scrolled for 600 frames at a finger's pace down and back: CPU per frame with the list logic alone
// and drawn into the headless 540 × 960 window, and the allocations of the frames that bring no new cell
// into view (reported apart from the frames that do). cpu_per_frame is the CPU time of one frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "collections/AchievementUIComponent.h"
#include "data/DataBaseManager.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/ListView.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRenderer.h"
#include "shell/GameUIComponent.h"
#include "shell/ShellComponents.h"
#include "state/DataManager.h"
#include "support/SaveFolder.h"

// Set while a frame that brought no new cell is measured (a debugger can break on allocations then).
volatile bool g_quietFrame = false;
float g_stepScale = 1.0f;
// Called after each measured frame (a debugger can stop here to see which frames allocated).
__attribute__((noinline)) void FrameMeasured(long allocations, bool quiet) { asm volatile("" ::"r"(allocations), "r"(quiet)); }

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kAchievements = 2000;
constexpr int kFrames = 600;

void AddRows() {
  for (int i = 0; i < kAchievements; ++i) {
    ::Achievement row;
    row.num = 3001 + i;
    row.imageCode = 201;
    row.informationCode = 3001;
    row.exclusiveThumbnail = 201 + i % 8;
    row.discriptionCode = 3101;
    row.HintCode = 3201;
    Table::Achievement().Add(std::move(row));
  }
  for (int i = 0; i < 8; ++i) {
    ::SourceList picture;
    picture.Num = 201 + i;
    picture.Image = "Achievement/ach_first_night";
    Table::SourceList().Add(std::move(picture));
  }
  for (int id : {3001, 3201}) {
    ::Language text;
    text.num = id;
    text.eng = id == 3001 ? "The first night" : "Stay up until the lights go out";
    Table::Language().Add(std::move(text));
  }
}

struct Screen {
  Screen() {
    engine::SetConsoleLogging(false);
    engine::Scene::ResetForTests();
    folder = testsupport::UseFreshSaveFolder("tl-collections-bench");
    if (folder.empty()) std::abort();
    vask::util::DataManager::ResetForTests();
    vask::util::DataManager::InitDefualtES3Setting();
    Table::ResetForTests();
    engine::Resources::SetRoot(std::string(TL_BUILD_DIR) + "/Resources");
    engine::FontLibrary::Get().LoadConfig(std::string(TL_BUILD_DIR) + "/Resources/Fonts/fonts.json");
    engine::SpriteLibrary::Get().LoadAllAtlases();
    AddRows();
    for (int i = 0; i < kAchievements; i += 3) vask::util::DataManager::SetAchievementState(3001 + i, true);
    for (int i = 1; i < kAchievements; i += 3) vask::util::DataManager::SetAchievementHintState(3001 + i, true);
    vask::ui::RegisterShellComponents();
    engine::GameObject::Create("Database")->AddComponent<DataBaseManager>();
    engine::GameObject* canvas = engine::GameObject::Create("MainCanvas");
    canvas->SetTag("MainCanvas");
    canvas->Transform().SetAnchors({0, 0}, {1, 1});
    engine::SceneLoadResult built = engine::LoadTemplateCached("Prefabs/Shell/GameRoot")->Build(canvas);
    if (!built.root) std::abort();
    game = built.root->GetComponent<vask::ui::GameUIComponent>();
    game->InitChatUI();
    game->SwitchTabView(0);
    window.Open({540, 960, true, "bench"});
    engine::Runtime::StepFrames(40, kFrame);
    list = game->achievementUIComponent->scroller;
    scroll = list->GetScrollRect();
    if (list->NumberOfCells() != kAchievements) std::abort();
  }
  ~Screen() {
    window.Close();
    engine::Scene::ResetForTests();
    engine::SaveFile::CloseAll();
    vask::util::DataManager::ResetForTests();
    Table::ResetForTests();
    engine::Preferences::ResetForTests();
    engine::SpriteLibrary::ResetForTests();
    engine::ClearTemplateCache();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  std::string folder;
  vask::ui::GameUIComponent* game = nullptr;
  engine::ListView* list = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::Window window;
  engine::UIRenderer renderer;
};

// 600 frames per iteration: down 300 frames at 40 units a frame, then back up; `draw` after each step.
template <class Draw>
void Scroll(benchmark::State& state, Draw&& draw) {
  Screen screen;
  long quietAllocations = 0, quietFrames = 0, newCellFrames = 0;
  // One pass ahead, unmeasured: every cell the list will need exists and the engine's buffers have grown.
  for (int frame = 0; frame < kFrames; ++frame) {
    screen.scroll->MoveContent({0, frame < kFrames / 2 ? -40.0f * g_stepScale : 40.0f * g_stepScale});
    engine::Runtime::Step(kFrame);
    draw(screen);
  }
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      const float step = (frame < kFrames / 2 ? 40.0f : -40.0f) * g_stepScale;
      g_quietFrame = true;
      const int first = screen.list->StartDataIndex(), last = screen.list->EndDataIndex();
      const long before = bench::AllocationCount();
      screen.scroll->MoveContent({0, -step});
      engine::Runtime::Step(kFrame);
      draw(screen);
      g_quietFrame = false;
      const long allocations = bench::AllocationCount() - before;
      const bool quiet = screen.list->StartDataIndex() == first && screen.list->EndDataIndex() == last;
      FrameMeasured(allocations, quiet);
      if (quiet) {
        quietAllocations += allocations;
        ++quietFrames;
      } else {
        ++newCellFrames;
      }
    }
  }
  state.counters["cpu_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
  state.counters["frames_no_new_cell"] = static_cast<double>(quietFrames) / state.iterations();
  state.counters["frames_new_cell"] = static_cast<double>(newCellFrames) / state.iterations();
  state.counters["allocs_per_frame_no_new_cell"] =
      quietFrames > 0 ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
  state.counters["cells_alive"] = static_cast<double>(screen.list->ActiveCellCount() + screen.list->RecycledCellCount());
}

void BM_AchievementsScroll600Frames(benchmark::State& state) {
  Scroll(state, [](Screen&) {});
}
BENCHMARK(BM_AchievementsScroll600Frames)->Unit(benchmark::kMillisecond);

void BM_AchievementsScroll600FramesDrawn(benchmark::State& state) {
  Scroll(state, [](Screen& screen) { screen.renderer.DrawFrame(screen.window); });
}
BENCHMARK(BM_AchievementsScroll600FramesDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
// The same 600 frames without moving the list: the floor of a frame on the tab.
void BM_AchievementsIdle600Frames(benchmark::State& state) {
  g_stepScale = 0.0f;
  Scroll(state, [](Screen&) {});
  g_stepScale = 1.0f;
}
BENCHMARK(BM_AchievementsIdle600Frames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
