/*
 * Drives the scene one frame at a time and keeps its clock. Step fixes the frame's times first,
 * then runs hooks, component passes, routines and tweens in one set order, and ends with destroys
 * and compaction. The state sits in the current World, reached through W(), so replacing that
 * world also replaces the hooks, checks and clock. Between frames a main loop can ask whether
 * another frame is needed and at what rate.
 */
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/scene/Time.h"
#include "engine/scene/Tween.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
detail::World& W() { return detail::World::Get(); }

void RunHooks(FramePhase phase) {
  auto& hooks = W().hooks[static_cast<int>(phase)];
  // The count is fixed here, so a hook added by a running hook first runs the next time this phase
  // comes round.
  const size_t n = hooks.size();
  for (size_t i = 0; i < n; ++i) {
    // A removed hook keeps its function until the end of the frame, so one may remove itself.
    if (hooks[i].id == 0 || !hooks[i].fn) continue;
    try {
      hooks[i].fn();
    } catch (const std::exception& e) {
      LogError(std::string("Runtime: a frame hook threw: ") + e.what());
    } catch (...) {
      LogError("Runtime: a frame hook threw an unknown exception");
    }
  }
}

void CompactHooks() {
  for (auto& list : W().hooks)
    std::erase_if(list, [](const detail::Hook& h) { return h.id == 0; });
}
}  // namespace

float Time::DeltaTime() { return W().deltaTime; }
float Time::UnscaledDeltaTime() { return W().unscaledDeltaTime; }
double Time::Now() { return W().now; }
double Time::UnscaledNow() { return W().unscaledNow; }
int64_t Time::FrameCount() { return W().frameCount; }
float Time::TimeScale() { return W().timeScale; }
void Time::SetTimeScale(float scale) {
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(scale >= 0) || !std::isfinite(scale)) {
    LogWarning("Time: refused time scale " + std::to_string(scale));
    return;
  }
  W().timeScale = scale;
}

void Runtime::Step(double unscaledSeconds) {
  auto& w = W();
  if (w.inFrame) {
    LogError("Runtime: Step refused inside a frame");
    return;
  }
  // A bad length still gives a full frame, only with zero time: hooks, starts and destroys run and
  // the frame count rises.
  if (!(unscaledSeconds > 0) || !std::isfinite(unscaledSeconds)) unscaledSeconds = 0;
  w.inFrame = true;
  ++w.frameCount;
  w.unscaledDeltaTime = static_cast<float>(unscaledSeconds);
  // At time scale 0.5 a 0.02 s frame gives a deltaTime of 0.01; now advances by 0.01 and
  // unscaledNow by 0.02.
  w.deltaTime = static_cast<float>(unscaledSeconds * w.timeScale);
  w.unscaledNow += unscaledSeconds;
  w.now += unscaledSeconds * w.timeScale;

  RunHooks(FramePhase::Input);
  RunHooks(FramePhase::Dispatch);
  w.RunStarts();
  w.RunUpdates(false);
  w.ResumeFrameWaits();
  Tweens::Advance(w.deltaTime, w.unscaledDeltaTime);
  RunHooks(FramePhase::Animate);
  w.RunUpdates(true);
  RunHooks(FramePhase::Draw);
  w.ResumeEndOfFrameWaits();
  RunMainThreadQueue();
  // Destroys leave holes in the update list, so they come before its compaction; both wait until
  // no pass is walking the list by index.
  w.ProcessDestroys();
  w.CompactUpdateList();
  w.CompactRoutines();
  CompactHooks();
  w.inFrame = false;
}

void Runtime::StepFrames(int frames, double unscaledSeconds) {
  for (int i = 0; i < frames; ++i) Step(unscaledSeconds);
}

bool Runtime::InFrame() { return W().inFrame; }

int Runtime::AddHook(FramePhase phase, std::function<void()> hook) {
  auto& w = W();
  // Hooks and activity checks draw on one id counter, so an id belongs to one or the other.
  const int id = w.nextHookId++;
  w.hooks[static_cast<int>(phase)].push_back({id, std::move(hook)});
  return id;
}

void Runtime::RemoveHook(int id) {
  // Zero marks an entry already removed, so it must not be searched for as an id.
  if (id == 0) return;
  for (auto& list : W().hooks)
    for (auto& h : list)
      if (h.id == id) {
        h.id = 0;  // dropped at the end of the frame; a running hook keeps its function until then
        if (!W().inFrame) CompactHooks();
        return;
      }
}

int Runtime::AddActivityCheck(std::function<bool()> check) {
  auto& w = W();
  const int id = w.nextHookId++;
  w.activityChecks.emplace_back(id, std::move(check));
  return id;
}

void Runtime::RemoveActivityCheck(int id) {
  std::erase_if(W().activityChecks, [id](const auto& c) { return c.first == id; });
}

bool Runtime::IsWaitingOnTime() {
  auto& w = W();
  if (w.pendingStarts > 0 || !w.destroyObjects.empty() || !w.destroyComponents.empty()) return true;
  if (w.RoutinesWaitingOnTime() || w.TweensActive()) return true;
  for (size_t i = 0; i < w.activityChecks.size(); ++i)
    if (w.activityChecks[i].second && w.activityChecks[i].second()) return true;
  return false;
}

double Runtime::FrameRateNeeded() {
  auto& w = W();
  if (w.pendingStarts > 0 || !w.destroyObjects.empty() || !w.destroyComponents.empty()) return 0;
  if (w.RoutinesWaitingOnTime()) return 0;
  for (size_t i = 0; i < w.activityChecks.size(); ++i)
    if (w.activityChecks[i].second && w.activityChecks[i].second()) return 0;
  // TweenFrameRate gives -1 when no tween plays and 0 when a playing one sets no rate; both come
  // out as 0.
  float rate = w.TweenFrameRate();
  return rate > 0 ? rate : 0;
}

void Runtime::SendApplicationFocus(bool focused) {
  W().SendFocus(focused);
}

void Runtime::SendApplicationQuit() {
  W().SendQuit();
}

void Runtime::Quit() { W().quitRequested = true; }
bool Runtime::QuitRequested() { return W().quitRequested; }

}  // namespace engine
