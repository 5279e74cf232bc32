// The advert manager's per-frame check: an idle frame (nothing recorded) and a frame that takes and hands
// over one video's events (end, closed, reward) to a receiver. allocs_per_frame counts heap allocations.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "economy/ADSManager.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "sdk/AdMediationSdk.h"

namespace {

class Receiver : public IRewardAdCallback {
 public:
  int calls = 0;
  void OnRewardedVideoAdPlayEnd() override { ++calls; }
  void OnRewardedAdLoadFailed(const std::string&) override { ++calls; }
  void OnRewardedAdShowFailed(const std::string&) override { ++calls; }
  void OnRewardedAdClicked() override { ++calls; }
  void OnRewardedAdClosed() override { ++calls; }
  void OnRewardedAdRewarded(bool, double) override { ++calls; }
};

// A started manager whose listener exists (its first load asked for).
ADSManager* Manager() {
  engine::Scene::ResetForTests();
  sdk::AdMediationSdk::ResetForTests();
  engine::SetConsoleLogging(false);
  engine::GameObject* object = engine::GameObject::Create("ADSManager");
  object->SetActive(false);
  auto* manager = object->AddComponent<ADSManager>();
  manager->AndroidAppID = "app";
  manager->AndroidAppKey = "key";
  manager->AndroidRewardVideoID = "b5f0e1d2c3a4b5";
  object->SetActive(true);
  manager->ShowVideo(nullptr);  // makes the rewarded listener once the SDK starts
  for (int i = 0; i < 200 && !manager->RewardListener(); ++i) engine::Runtime::Step(1.0 / 60);
  std::string value;
  while (manager->RewardListener() && manager->RewardListener()->Take(RewardVideoCallbackListener::LoadSuccess, value)) {}
  return manager;
}

void BM_IdleCheck(benchmark::State& state) {
  ADSManager* manager = Manager();
  const long before = bench::AllocationCount();
  for (auto _ : state) manager->CheckRewardedEvents();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
  engine::Scene::ResetForTests();
  sdk::AdMediationSdk::ResetForTests();
}
BENCHMARK(BM_IdleCheck);

void BM_VideoWatchedCheck(benchmark::State& state) {
  ADSManager* manager = Manager();
  Receiver receiver;
  manager->SetCurrentRewardAdEventListener(&receiver);
  RewardVideoCallbackListener* listener = manager->RewardListener();
  for (auto _ : state) {
    listener->OnRewardedVideoAdPlayEnd("b5f0e1d2c3a4b5");
    listener->OnRewardedVideoAdClosed("b5f0e1d2c3a4b5", true);
    listener->OnReward("b5f0e1d2c3a4b5");
    manager->CheckRewardedEvents();
  }
  benchmark::DoNotOptimize(receiver.calls);
  engine::Scene::ResetForTests();
  sdk::AdMediationSdk::ResetForTests();
}
BENCHMARK(BM_VideoWatchedCheck);

}  // namespace
BENCHMARK_MAIN();
