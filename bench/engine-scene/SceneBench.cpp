// Frame cost of the scene: an idle frame of a 2,000-object tree (CPU and heap allocations per frame), a busy
// frame with routines and tweens in flight, and rectangle resolution.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"

namespace {

// What a screen's cells do every frame when nothing happens: look at a flag and return.
class IdleCell : public engine::Component {
 public:
  bool dirty = false;

 protected:
  void Update() override {
    if (dirty) dirty = false;
  }
};

// 20 panels x 10 rows x 9 cells, plus the panels and rows: 2,020 objects, each with a component.
void BuildTree() {
  for (int p = 0; p < 20; ++p) {
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    panel->AddComponent<IdleCell>();
    for (int r = 0; r < 10; ++r) {
      engine::GameObject* row = engine::GameObject::Create("Row", panel);
      row->AddComponent<IdleCell>();
      for (int c = 0; c < 9; ++c) engine::GameObject::Create("Cell", row)->AddComponent<IdleCell>();
    }
  }
}

void BM_IdleFrame2000Objects(benchmark::State& state) {
  engine::Scene::ResetForTests();
  const long beforeBuild = bench::AllocationCount();
  BuildTree();
  // Shows that the counter counts: building the tree allocates.
  state.counters["allocs_to_build"] = static_cast<double>(bench::AllocationCount() - beforeBuild);
  engine::Runtime::AddHook(engine::FramePhase::Draw, [] {});
  engine::Runtime::StepFrames(3, 1.0 / 60);  // starts, first compactions
  const long before = bench::AllocationCount();
  for (auto _ : state) engine::Runtime::Step(1.0 / 60);
  const long allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["idle"] = engine::Runtime::IsWaitingOnTime() ? 0 : 1;
  engine::Scene::ResetForTests();
}
BENCHMARK(BM_IdleFrame2000Objects);

engine::Routine Waiter() {
  for (;;) co_await engine::WaitForSeconds(0.5);
}

void BM_BusyFrame100Routines100Tweens(benchmark::State& state) {
  engine::Scene::ResetForTests();
  BuildTree();
  auto cells = engine::Scene::FindObjectsOfType<IdleCell>();
  float sink = 0;
  for (int i = 0; i < 100; ++i) {
    cells[i]->StartRoutine(Waiter());
    engine::Tweens::To(cells[i], 0.f, 1.f, 2.f, [&sink](float v) { sink += v; }).SetLoops(-1, engine::LoopType::Yoyo);
  }
  engine::Runtime::StepFrames(3, 1.0 / 60);
  const long before = bench::AllocationCount();
  for (auto _ : state) engine::Runtime::Step(1.0 / 60);
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
  benchmark::DoNotOptimize(sink);
  engine::Scene::ResetForTests();
}
BENCHMARK(BM_BusyFrame100Routines100Tweens);

void BM_CanvasRectOfDeepLeaf(benchmark::State& state) {
  engine::Scene::ResetForTests();
  engine::GameObject* at = nullptr;
  for (int depth = 0; depth < 8; ++depth) {
    at = engine::GameObject::Create("Level", at);
    at->Transform().SetAnchors({0, 0}, {1, 1});
    at->Transform().SetSizeDelta({-10, -10});
  }
  for (auto _ : state) benchmark::DoNotOptimize(at->Transform().CanvasRect());
  engine::Scene::ResetForTests();
}
BENCHMARK(BM_CanvasRectOfDeepLeaf);

}  // namespace
