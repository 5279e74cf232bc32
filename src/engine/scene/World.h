#pragma once
// Internal: the state of one scene world (tree, update list, routines, tweens, clock, hooks). Not for use
// outside src/engine/scene.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Tween.h"

namespace engine::detail {

struct RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::coroutine_handle<> top;      // the outermost frame (owned here)
  std::coroutine_handle<> current;  // the innermost frame, resumed next
  WaitKind wait = WaitKind::None;
  double until = 0;
  bool (*poll)(void*) = nullptr;
  void* pollContext = nullptr;
  uint64_t waitFor = 0;      // WaitKind::Routine: the id awaited
  int64_t waitFrame = 0;     // frame in which the wait began
  uint64_t waitSeq = 0;      // order of the wait among all waits
  int running = 0;           // resumes in progress (a routine may stop itself)
  bool done = false;         // reached its end
  bool cancelled = false;    // stopped
  bool finished = false;     // frame destroyed and waiters released
  std::vector<uint64_t> waiters;  // routines awaiting this one
};

struct Hook {
  int id;
  std::function<void()> fn;
};

// One tween or sequence (Tween.cpp drives it).
struct TweenCore {
  uint32_t id = 0;
  TweenOwner owner;
  bool counted = false;  // counted in owner.object->ownedTweens_
  bool isSequence = false;
  bool nested = false;
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;
  float frameRate = 0;  // frames a second its motion needs; 0: every frame
  bool playing = true;
  bool started = false;
  bool completed = false;
  bool dead = false;
  double elapsed = 0;        // own time, delay included
  double lastRendered = -1;  // own time of the last render (sequences skip unchanged children)
  int lastLoop = 0;
  std::function<void(float)> apply;  // value tweens: takes the eased fraction
  std::function<void()> capture;     // reads the start value when the tween starts
  std::function<void()> onStart, onUpdate, onComplete, onKill;

  struct Item {
    double at = 0;
    std::unique_ptr<TweenCore> tween;  // or a callback
    std::function<void()> callback;
    bool fired = false;
  };
  std::vector<Item> items;
  double lastAppendAt = 0;

  int EffectiveLoops() const { return loops < 0 && nested ? 1 : loops; }
  double SequenceLength() const {
    double end = 0;
    for (const auto& item : items) end = std::max(end, item.at + (item.tween ? item.tween->Span() : 0.0));
    return end;
  }
  double OneLoop() const { return isSequence ? SequenceLength() : duration; }
  // Delay plus every loop (one loop when endless).
  double Span() const {
    const int l = EffectiveLoops();
    return delay + OneLoop() * (l < 0 ? 1 : l);
  }
};


struct World {
  World();
  ~World();

  // Tree.
  std::unique_ptr<GameObject> root;
  Vector2 canvasSize{1080, 1920};
  std::vector<Component*> updateList;  // live components, in enabling order; nullptr holes until compacted
  size_t updateHoles = 0;
  size_t pendingStarts = 0;
  std::vector<GameObject*> destroyObjects;
  std::vector<Component*> destroyComponents;
  bool processingDestroys = false;
  std::vector<GameObject*> walk;  // children snapshots of the tree walks, used as a stack

  // Clock.
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  double now = 0;
  double unscaledNow = 0;
  int64_t frameCount = 0;
  float timeScale = 1;
  bool inFrame = false;
  bool quitRequested = false;

  // Hooks.
  int nextHookId = 1;
  // Deques: a hook that adds a hook must not move the one that is running.
  std::deque<Hook> hooks[4];
  std::deque<std::pair<int, std::function<bool()>>> activityChecks;

  // Routines.
  uint64_t nextRoutineId = 1;
  uint64_t waitSeq = 0;
  std::vector<std::unique_ptr<RoutineState>> routines;  // finished ones removed when no phase iterates
  std::unordered_map<uint64_t, RoutineState*> routineById;
  int routinePhaseDepth = 0;
  int routineResumeDepth = 0;  // routine bodies executing now (nested starts count each)

  // Tweens.
  uint32_t nextTweenId = 1;
  std::vector<std::unique_ptr<TweenCore>> tweens;  // running on their own
  std::unordered_map<uint32_t, TweenCore*> tweenById;  // every live tween, nested ones included
  int tweenPhaseDepth = 0;

  static void CountTween(GameObject* o, int delta) { o->ownedTweens_ += delta; }
  static bool IsDeleting(const GameObject* o) { return o->deleting_; }

  static World& Get();
  static void Replace();

  // Lifecycle helpers.
  void RefreshActive(GameObject* object, bool parentActive);
  void GoLive(Component* c);
  void GoDead(Component* c);
  void AwakeIfNeeded(Component* c);
  void AddToUpdate(Component* c);
  void RemoveFromUpdate(Component* c);
  void CompactUpdateList();
  void RunStarts();
  void RunUpdates(bool late);
  void ProcessDestroys();
  void DestroyTree(GameObject* object);
  void DestroyCallbacks(GameObject* object);
  void SendFocus(bool focused);
  void SendQuit();
  void TearDown();

  // Routines.
  RoutineHandle Start(Routine routine, Component* owner);
  void Resume(RoutineState* s);
  void Stop(RoutineState* s);
  void StopOwner(Component* owner);
  void Finish(RoutineState* s);
  void ResumeFrameWaits();
  void ResumeEndOfFrameWaits();
  void CompactRoutines();
  bool RoutinesWaitingOnTime() const;
  RoutineState* FindRoutine(uint64_t id) const;

  // Tweens (Tween.cpp).
  // Kills tweens owned by `key` or whose owner object is `object`; `countedOn` (the object whose counter
  // covers them) lets the common case of no tweens return at once.
  void KillTweensOf(const void* key, GameObject* object, GameObject* countedOn);
  void ClearTweens();
  bool TweensActive() const;
  // The frames a second the playing tweens need: -1 none plays, 0 one needs every frame, else the highest
  // rate they asked for.
  float TweenFrameRate() const;
};

}  // namespace engine::detail
