// A frame with a 10,000-cell recycling list scrolled to the middle: scrolling frames (list logic alone,
// and with drawing into the headless software renderer) and an idle frame, with the allocations per frame
// counted by a replaced operator new and the peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIRenderer.h"


namespace {

constexpr int kCells = 10000;

// Chat-like cells: a bubble image with a portrait image inside, sizes from 80 to 330.
class Source : public engine::ListViewDataSource {
 public:
  Source()
      : template_([](engine::GameObject* parent) {
          engine::GameObject* cell = engine::GameObject::Create("Cell", parent);
          cell->AddComponent<engine::ListViewCell>();
          cell->Transform().SetAnchors({0, 0}, {1, 0});
          cell->Transform().SetSizeDelta({0, 100});
          engine::GameObject* bubble = engine::GameObject::Create("Bubble", cell);
          bubble->Transform().SetAnchors({0, 0}, {1, 1});
          bubble->Transform().SetSizeDelta({-200, -20});
          bubble->AddComponent<engine::Image>()->SetColor({0.9f, 0.9f, 1.0f, 1});
          engine::GameObject* portrait = engine::GameObject::Create("Portrait", cell);
          portrait->Transform().SetAnchors({0, 0}, {0, 0});
          portrait->Transform().SetPivot({0, 0});
          portrait->Transform().SetSizeDelta({80, 80});
          portrait->AddComponent<engine::Image>()->SetColor({1.0f, 0.8f, 0.6f, 1});
          return cell;
        }) {}
  int GetNumberOfCells(engine::ListView&) override { return kCells; }
  float GetCellViewSize(engine::ListView&, int i) override { return 80.0f + static_cast<float>((i * 37) % 251); }
  engine::ListViewCell* GetCellView(engine::ListView& list, int, int) override {
    return list.GetCellView(template_, "cell");
  }

 private:
  engine::FunctionTemplate template_;
};

struct ListScene {
  Source source;
  engine::ListView* list = nullptr;
  engine::ScrollRect* scroll = nullptr;

  ListScene() {
    engine::Scene::ResetForTests();
    engine::GameObject* view = engine::GameObject::Create("List");
    view->Transform().SetAnchors({0, 0}, {1, 1});
    view->Transform().SetSizeDelta({0, 0});
    view->AddComponent<engine::Image>()->SetColor({0.07f, 0.09f, 0.16f, 1});
    view->AddComponent<engine::Mask>();
    scroll = view->AddComponent<engine::ScrollRect>();
    engine::GameObject* content = engine::GameObject::Create("Content", view);
    content->Transform().SetAnchors({0, 0}, {1, 0});
    content->Transform().SetSizeDelta({0, 0});
    scroll->SetContent(content);
    list = view->AddComponent<engine::ListView>();
    list->SetSpacing(12);
    list->SetPaddingTop(130);
    list->SetPaddingBottom(100);
    list->SetDataSource(&source);
    list->ReloadData(0.5f);
    engine::Runtime::StepFrames(3, 1.0 / 60.0);
  }
  ~ListScene() { engine::Scene::ResetForTests(); }
};

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

bool OpenHeadless(engine::Window& window, benchmark::State& state) {
  engine::WindowOptions options;
  options.headless = true;
  if (window.Open(options)) return true;
  state.SkipWithError("no headless window");
  return false;
}

// Scrolling frames: each moves the content by a finger's worth (as a drag does), back and forth around
// the middle, runs the frame and then `draw`.
template <class Draw>
void ScrollFrames(benchmark::State& state, Draw&& draw) {
  ListScene scene;
  const float middle = scene.list->ScrollPosition();
  float step = 23.0f;
  long allocations = 0;
  for (auto _ : state) {
    if (std::abs(scene.list->ScrollPosition() - middle) > 3000) step = -step;
    const long before = bench::AllocationCount();
    scene.scroll->MoveContent({0, -step});
    engine::Runtime::Step(1.0 / 60.0);
    draw();
    allocations += bench::AllocationCount() - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["cells_alive"] =
      static_cast<double>(scene.list->ActiveCellCount() + scene.list->RecycledCellCount());
  state.counters["peak_rss_kb"] = static_cast<double>(PeakResidentKb());
}

void BM_ListScrollFrame(benchmark::State& state) {
  engine::SetConsoleLogging(false);
  ScrollFrames(state, [] {});
}
BENCHMARK(BM_ListScrollFrame);

// The same with the frame drawn by the UI renderer into the headless 540 × 960 window.
void BM_ListScrollFrameDrawn(benchmark::State& state) {
  engine::SetConsoleLogging(false);
  engine::Window window;
  if (!OpenHeadless(window, state)) return;
  engine::UIRenderer renderer;
  ScrollFrames(state, [&] { renderer.DrawFrame(window); });
}
BENCHMARK(BM_ListScrollFrameDrawn);

// The floor of the drawn frame: the same window and renderer with an empty scene.
void BM_EmptyFrameDrawn(benchmark::State& state) {
  engine::SetConsoleLogging(false);
  engine::Window window;
  if (!OpenHeadless(window, state)) return;
  engine::UIRenderer renderer;
  engine::Scene::ResetForTests();
  for (auto _ : state) {
    engine::Runtime::Step(1.0 / 60.0);
    renderer.DrawFrame(window);
  }
}
BENCHMARK(BM_EmptyFrameDrawn);

// A frame in which nothing moves: the list, the scroll area and the event system do no work and
// allocate nothing.
void BM_ListIdleFrame(benchmark::State& state) {
  engine::SetConsoleLogging(false);
  ListScene scene;
  engine::EventSystem::Get().InstallFrameHook(false);
  long allocations = 0;
  for (auto _ : state) {
    const long before = bench::AllocationCount();
    engine::Runtime::Step(1.0 / 60.0);
    allocations += bench::AllocationCount() - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ListIdleFrame);

}  // namespace

BENCHMARK_MAIN();
