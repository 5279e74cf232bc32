/*
 * Runs tweens: timed changes applied through setter functions, alone or nested in sequences.
 * Advance adds the frame's time to each top-level tween and calls Render, which works out loop and
 * fraction and either applies a value or places the children through RenderSequence. Handles carry
 * only an id that is looked up on each call, so using one after its tween has ended does nothing.
 * Ending a tween only marks it dead; Sweep removes it and runs OnKill once no Busy guard is left,
 * which keeps pointers and indices valid during callbacks.
 */
#include "engine/scene/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"

namespace engine {
namespace detail {

namespace {

World& W() { return World::Get(); }

// Marks the tween and everything nested in it, but frees nothing, so a caller further up the stack
// may still hold it. The counted flag makes sure the owner's tween count drops once per tween.
void MarkDead(TweenCore& c) {
  if (c.dead) return;
  c.dead = true;
  if (c.counted && c.owner.object) World::CountTween(c.owner.object, -1);
  c.counted = false;
  for (auto& item : c.items)
    if (item.tween) MarkDead(*item.tween);
}

void Render(TweenCore& c, double t, bool forceEnd);

void RenderSequence(TweenCore& c, double position, bool forward, bool forceEnd) {
  for (size_t i = 0; i < c.items.size(); ++i) {
    // A callback or setter of an earlier item may have killed the whole sequence.
    if (c.dead) return;
    auto& item = c.items[i];
    if (!item.tween) {
      // Callbacks fire only on forward passes, and once per pass: fired stays set until Render
      // resets it at a loop boundary.
      if (forward && !item.fired && (position >= item.at || forceEnd)) {
        item.fired = true;
        if (item.callback) item.callback();
      }
      continue;
    }
    TweenCore& child = *item.tween;
    if (child.dead) continue;
    if (forceEnd) {
      Render(child, child.Span(), true);
      continue;
    }
    // A child not yet reached is left alone, so its start value is not captured early. One that
    // has started is still rendered, which takes it back to its beginning when a sequence runs
    // backward.
    if (position < item.at && !child.started) continue;
    // For a child at 1 s with a span of 0.5 s, position 1.2 gives local time 0.2 and position 3
    // gives 0.5. Once past its end the value stays equal, so the next line stops it from being
    // applied every frame.
    const double local = std::clamp(position - item.at, 0.0, child.Span());
    if (local == child.lastRendered) continue;
    Render(child, local, false);
  }
}

// Sets the tween to its own time t (delay included) and runs the callbacks that this crosses.
void Render(TweenCore& c, double t, bool forceEnd) {
  if (c.dead) return;
  c.elapsed = t;
  c.lastRendered = t;
  // During the delay only the elapsed time is recorded; a forced end skips the delay.
  if (t < c.delay && !c.started && !forceEnd) return;
  if (!c.started) {
    c.started = true;
    // The start value is read here, after the delay, so the tween sets out from where the target
    // is now and not from where it was at creation.
    if (c.capture) c.capture();
    // Once-only callbacks are moved out before they run: one may set a new callback on its own tween.
    if (auto fn = std::move(c.onStart)) fn();
    if (c.dead) return;
  }
  const double loopLength = c.OneLoop();
  const int loops = c.EffectiveLoops();
  const double active = std::max(0.0, t - c.delay);
  bool finishing = forceEnd;
  int loopIndex = 0;
  double local = 0;
  if (forceEnd) {
    // A forced end goes to the last loop; an endless tween has none, so it stops at the end of its
    // first.
    loopIndex = loops > 0 ? loops - 1 : 0;
    local = loopLength;
  } else if (loopLength <= 0) {
    finishing = true;
    loopIndex = loops > 0 ? loops - 1 : 0;
    local = 0;
  } else if (loops < 0) {
    // Endless: a loop length of 0.5 and active time of 1.2 give loop 2 and local time 0.2, which
    // is a fraction of 0.4.
    loopIndex = static_cast<int>(std::floor(active / loopLength));
    local = active - loopIndex * loopLength;
  } else {
    // The slack absorbs float durations against double frame sums (0.1 + 0.1 + 0.1 < 0.3f).
    if (active + 1e-6 >= loopLength * loops) {
      finishing = true;
      // Set by hand, because dividing at the very end would give one loop too many: 1.5 / 0.5 is
      // 3, while the last of three loops is number 2.
      loopIndex = loops - 1;
      local = loopLength;
    } else {
      loopIndex = static_cast<int>(std::floor(active / loopLength));
      local = active - loopIndex * loopLength;
    }
  }
  double fraction = loopLength > 0 ? local / loopLength : 1.0;
  const bool backward = c.loopType == LoopType::Yoyo && loopIndex % 2 == 1;
  // Odd yoyo loops run back, so 0.4 becomes 0.6. With two loops the final fraction of 1 becomes 0
  // and the tween ends at its start value.
  if (backward) fraction = 1 - fraction;
  if (c.isSequence) {
    // Loops that ended since the last frame are run to their ends first, so that the callbacks and
    // completions at a loop's end are not lost when a frame steps across the boundary.
    for (int crossed = 0; c.lastLoop < loopIndex && !c.dead; ++crossed) {
      // With lastLoop 0 and loopIndex 2, loops 0 and 1 are finished here before loop 2 is placed.
      // A forward loop is forced to its end so that its remaining callbacks fire; a backward one
      // goes to position 0.
      const bool wasBack = c.loopType == LoopType::Yoyo && c.lastLoop % 2 == 1;
      // After 16 boundaries in one call the loops are only counted, which bounds the work when a
      // very short sequence meets a long frame.
      if (crossed < 16) RenderSequence(c, wasBack ? 0 : loopLength, !wasBack, !wasBack);
      ++c.lastLoop;
      for (auto& item : c.items) {
        // Makes the items ready for the next loop. The value -1 matches no local time, as those
        // are clamped to 0 or more, so each child is rendered again.
        item.fired = false;
        if (item.tween) {
          item.tween->completed = false;
          item.tween->lastRendered = -1;
        }
      }
    }
    if (c.dead) return;
    // The ease bends the sequence's own clock, not the children's values. The end is forced only
    // on a forward pass, since a backward one has to finish at position 0.
    RenderSequence(c, Evaluate(c.ease, static_cast<float>(fraction)) * loopLength, !backward,
                   finishing && !backward);
  } else if (c.apply) {
    c.apply(Evaluate(c.ease, static_cast<float>(fraction)));
  }
  if (c.dead) return;
  if (c.onUpdate) {
    // Taken out while it runs, so the callback may set another on its own tween; it is put back
    // only if none was set.
    auto fn = std::move(c.onUpdate);
    fn();
    if (!c.onUpdate) c.onUpdate = std::move(fn);
  }
  if (finishing && !c.completed && !c.dead) {
    c.completed = true;
    // A nested tween keeps its callback and stays alive, because a looping sequence completes it
    // again on each pass; a top-level one is done.
    if (auto fn = c.nested ? c.onComplete : std::move(c.onComplete)) fn();
    if (!c.nested) MarkDead(c);
  }
}

TweenCore* Find(uint32_t id) {
  if (id == 0) return nullptr;
  auto& map = W().tweenById;
  auto it = map.find(id);
  // A dead tween stays in the map until the next sweep but already counts as gone.
  return it == map.end() || it->second->dead ? nullptr : it->second;
}

void Unregister(TweenCore& c, std::vector<std::function<void()>>& onKill) {
  W().tweenById.erase(c.id);
  // Callbacks are collected, not run, so that none of them sees the tween lists half updated.
  if (c.onKill) onKill.push_back(std::move(c.onKill));
  for (auto& item : c.items)
    if (item.tween) Unregister(*item.tween, onKill);
}

// Removes dead top-level tweens, then runs their OnKill callbacks (which may make new tweens).
void Sweep() {
  World& w = W();
  // Someone further up the stack is still walking the list; the outermost Busy sweeps on its way
  // out.
  if (w.tweenPhaseDepth > 0) return;
  bool any = false;
  for (const auto& t : w.tweens)
    if (!t || t->dead) {
      any = true;
      break;
    }
  if (!any) return;
  std::vector<std::unique_ptr<TweenCore>> gone;
  std::vector<std::function<void()>> onKill;
  // Moving leaves an empty slot, removed below together with those left by nesting. The tweens
  // themselves live in gone until the function returns, after the callbacks have run.
  for (auto& t : w.tweens)
    if (t && t->dead) gone.push_back(std::move(t));
  std::erase_if(w.tweens, [](const std::unique_ptr<TweenCore>& t) { return !t; });
  for (auto& t : gone) Unregister(*t, onKill);
  ++w.tweenPhaseDepth;
  for (auto& fn : onKill) {
    try {  // runs from destructors: nothing may escape
      fn();
    } catch (...) {
      LogError("Tween: an OnKill callback threw");
    }
  }
  --w.tweenPhaseDepth;
  // The callbacks may have killed other tweens while sweeping was held off; this ends once a pass
  // finds none dead.
  Sweep();
}

// Holds off sweeping for as long as it lives. Code that walks the tween list while callbacks can
// run needs one, or slots could shift and tweens be freed under it.
struct Busy {
  Busy() { ++W().tweenPhaseDepth; }
  ~Busy() {
    --W().tweenPhaseDepth;
    Sweep();
  }
};

TweenCore& Make(TweenOwner owner, float duration) {
  World& w = W();
  auto core = std::make_unique<TweenCore>();
  core->id = w.nextTweenId++;
  // Id 0 stands for no tween, so the counter skips it when it wraps round.
  if (w.nextTweenId == 0) w.nextTweenId = 1;
  core->owner = owner;
  // A negative, infinite or NaN duration becomes 0, and such a tween finishes at its first render
  // after the delay.
  core->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  if (owner.object && World::IsDeleting(owner.object)) {
    core->dead = true;  // its owner is going this very moment: the tween is born dead
    // Cleared so that the dead tween keeps no pointer to the object. It is still registered, and
    // the next sweep removes it.
    core->owner = {};
  } else if (owner.object) {
    World::CountTween(owner.object, 1);
    core->counted = true;
  }
  // The tween lives on the heap, so this reference stays good when the list moves its pointers.
  TweenCore& ref = *core;
  w.tweenById[ref.id] = &ref;
  w.tweens.push_back(std::move(core));
  return ref;
}

template <class T>
Tween MakeValue(TweenOwner owner, T from, T to, float duration, std::function<void(T)> setter,
                std::function<T()> getter) {
  TweenCore& c = Make(owner, duration);
  // Shared by both functions: capture writes the start value that apply later reads. Without a
  // getter the given start value stays.
  auto range = std::make_shared<std::pair<T, T>>(from, to);
  c.apply = [range, setter = std::move(setter)](float u) {
    if (setter) setter(Lerp(range->first, range->second, u));
  };
  if (getter)
    c.capture = [range, getter = std::move(getter)] { range->first = getter(); };
  return Tween(c.id);
}

// Takes a top-level, not yet started tween out of the running list to nest it.
std::unique_ptr<TweenCore> TakeForNesting(uint32_t id, const TweenCore& sequence) {
  TweenCore* c = Find(id);
  // A started tween has already captured its start value, and a nested one belongs to another
  // sequence, so both are refused, as is the sequence itself.
  if (!c || c == &sequence || c->nested || c->started) {
    LogWarning("Tween: only a live tween that has not started can join a sequence");
    return nullptr;
  }
  for (auto& slot : W().tweens)
    if (slot.get() == c) {
      auto owned = std::move(slot);  // the slot stays empty until the next sweep
      owned->nested = true;
      return owned;
    }
  return nullptr;
}

void KillMatching(TweenCore& c, const void* key, GameObject* object, int& count) {
  if (c.dead) return;
  // A match takes the whole tween with its items and counts as one. Otherwise the search goes into
  // the items, and a sequence may live on with one of them dead.
  if ((key && c.owner.key == key) || (object && c.owner.object == object)) {
    MarkDead(c);
    ++count;
    return;
  }
  for (auto& item : c.items)
    if (item.tween) KillMatching(*item.tween, key, object, count);
}

}  // namespace

void World::KillTweensOf(const void* key, GameObject* object, GameObject* countedOn) {
  // The object's own count lets the common case, an object without tweens, skip the walk; a null
  // countedOn means the walk is always made.
  if (countedOn && countedOn->ownedTweens_ == 0) return;
  int count = 0;
  Busy busy;
  for (size_t i = 0; i < tweens.size(); ++i)
    if (tweens[i]) KillMatching(*tweens[i], key, object, count);
}

// Drops everything at once, without running OnKill; the id map goes too, since it points at the
// tweens being deleted.
void World::ClearTweens() {
  for (auto& t : tweens)
    if (t) {
      t->counted = false;  // the owners may be gone already
      for (auto& item : t->items)
        if (item.tween) item.tween->counted = false;
    }
  tweens.clear();
  tweenById.clear();
}

// Gives -1 when nothing plays, 0 as soon as one playing tween sets no rate, and otherwise the
// highest rate asked for: 12 and 24 give 24.
float World::TweenFrameRate() const {
  float rate = -1;
  for (const auto& t : tweens) {
    if (!t || t->dead || !t->playing) continue;
    if (t->frameRate <= 0) return 0;
    rate = std::max(rate, t->frameRate);
  }
  return rate;
}

bool World::TweensActive() const {
  for (const auto& t : tweens)
    if (t && !t->dead && t->playing) return true;
  return false;
}

}  // namespace detail

using detail::TweenCore;

// A component owner also records its object, so a kill by object reaches it. KillAll tells the two
// kinds apart by whether key and object are the same.
TweenOwner::TweenOwner(Component* component) : object(component ? component->Owner() : nullptr), key(component) {}
TweenOwner::TweenOwner(GameObject* o) : object(o), key(o) {}

Tween& Tween::SetEase(Ease ease) {
  if (auto* c = detail::Find(id_)) c->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (auto* c = detail::Find(id_)) c->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto* c = detail::Find(id_)) {
    // Any negative count means endless and is stored as -1; 0 is raised to 1.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
  }
  return *this;
}
Tween& Tween::SetFrameRate(float framesPerSecond) {
  if (auto* c = detail::Find(id_)) c->frameRate = std::max(0.0f, framesPerSecond);
  return *this;
}
// Advance reads this for top-level tweens only; a nested tween follows the clock of its sequence.
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (auto* c = detail::Find(id_)) c->ignoreTimeScale = ignore;
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (auto* c = detail::Find(id_)) c->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto* c = detail::Find(id_)) c->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* c = detail::Find(id_)) c->onComplete = std::move(fn);
  return *this;
}
// Runs when the tween is swept, however it ended, so a normal completion leads to it as well.
Tween& Tween::OnKill(std::function<void()> fn) {
  if (auto* c = detail::Find(id_)) c->onKill = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  if (complete) {
    Complete();
    return;
  }
  // Without completion the value stays where it is and OnComplete does not run.
  auto* c = detail::Find(id_);
  if (!c) return;
  detail::Busy busy;
  detail::MarkDead(*c);
}

void Tween::Complete() {
  auto* c = detail::Find(id_);
  // A nested tween cannot be completed alone, as its sequence decides its position.
  if (!c || c->nested) return;
  detail::Busy busy;
  detail::Render(*c, c->Span(), true);
  // Also covers a call from the tween's own OnComplete, where Render finds it completed already
  // and does not mark it dead.
  detail::MarkDead(*c);
}

void Tween::Pause() {
  // Only the running list is checked for this flag, so it has no hold on a tween inside a
  // sequence.
  if (auto* c = detail::Find(id_)) c->playing = false;
}
void Tween::Play() {
  if (auto* c = detail::Find(id_)) c->playing = true;
}
bool Tween::IsActive() const { return detail::Find(id_) != nullptr; }
bool Tween::IsPlaying() const {
  auto* c = detail::Find(id_);
  return c && c->playing;
}
float Tween::Elapsed() const {
  auto* c = detail::Find(id_);
  return c ? static_cast<float>(c->elapsed) : 0.f;
}
float Tween::Duration() const {
  auto* c = detail::Find(id_);
  return c ? static_cast<float>(c->OneLoop()) : 0.f;
}

namespace {
TweenCore* SequenceCore(uint32_t id) {
  auto* c = detail::Find(id);
  // A sequence can be built only until it starts. After that the building calls do nothing, and a
  // tween passed to them goes on running by itself.
  return c && c->isSequence && !c->started ? c : nullptr;
}
void Place(TweenCore& seq, double at, Tween tween) {
  auto owned = detail::TakeForNesting(tween.Id(), seq);
  if (!owned) return;
  TweenCore::Item item;
  item.at = std::max(0.0, at);
  item.tween = std::move(owned);
  // Items stay sorted by start, in insertion order among equals, so crossings run in time order.
  auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), item.at,
                              [](double a, const TweenCore::Item& b) { return a < b.at; });
  seq.items.insert(pos, std::move(item));
}
void PlaceCallback(TweenCore& seq, double at, std::function<void()> fn) {
  TweenCore::Item item;
  item.at = std::max(0.0, at);
  item.callback = std::move(fn);
  auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), item.at,
                              [](double a, const TweenCore::Item& b) { return a < b.at; });
  seq.items.insert(pos, std::move(item));
}
}  // namespace

Sequence& Sequence::Append(Tween tween) {
  if (auto* s = SequenceCore(id_)) {
    const double at = s->SequenceLength();
    // Remembered for Join: if the length was 1 s before this call, the new tween starts at 1 s and
    // so does one joined after it. The length is read before Place, which may extend it.
    s->lastAppendAt = at;
    Place(*s, at, tween);
  }
  return *this;
}
Sequence& Sequence::Join(Tween tween) {
  if (auto* s = SequenceCore(id_)) Place(*s, s->lastAppendAt, tween);
  return *this;
}
Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  // Leaves lastAppendAt as it was, so a later Join still lines up with the last appended item.
  if (auto* s = SequenceCore(id_)) Place(*s, atSeconds, tween);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* s = SequenceCore(id_)) {
    // An interval is an empty tween of that length.
    TweenCore& gap = detail::Make(s->owner, seconds);
    gap.ease = Ease::Linear;
    const double at = s->SequenceLength();
    // A Join after an interval therefore starts together with the interval, not after it.
    s->lastAppendAt = at;
    Place(*s, at, Tween(gap.id));
  }
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* s = SequenceCore(id_)) PlaceCallback(*s, s->SequenceLength(), std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (auto* s = SequenceCore(id_)) PlaceCallback(*s, atSeconds, std::move(fn));
  return *this;
}

Tween Tweens::To(TweenOwner owner, float from, float to, float duration, std::function<void(float)> setter) {
  return detail::MakeValue<float>(owner, from, to, duration, std::move(setter), {});
}
Tween Tweens::To(TweenOwner owner, Vector2 from, Vector2 to, float duration, std::function<void(Vector2)> setter) {
  return detail::MakeValue<Vector2>(owner, from, to, duration, std::move(setter), {});
}
Tween Tweens::To(TweenOwner owner, Color from, Color to, float duration, std::function<void(Color)> setter) {
  return detail::MakeValue<Color>(owner, from, to, duration, std::move(setter), {});
}
Tween Tweens::To(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                 float duration) {
  // The target stands in as the start value until the getter replaces it when the tween starts.
  return detail::MakeValue<float>(owner, to, to, duration, std::move(setter), std::move(getter));
}
Tween Tweens::To(TweenOwner owner, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                 Vector2 to, float duration) {
  return detail::MakeValue<Vector2>(owner, to, to, duration, std::move(setter), std::move(getter));
}
Tween Tweens::To(TweenOwner owner, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                 float duration) {
  return detail::MakeValue<Color>(owner, to, to, duration, std::move(setter), std::move(getter));
}

Sequence Tweens::MakeSequence(TweenOwner owner) {
  TweenCore& c = detail::Make(owner, 0);
  c.isSequence = true;
  // Linear keeps the sequence's clock even, so items start at the times they were given.
  c.ease = Ease::Linear;
  return Sequence(c.id);
}

// The functions hold t by reference, so the tween must not outlive it. Owning it by t's object
// ensures that: destroying or deactivating the object kills its tweens.
Tween Tweens::AnchorPos(RectTransform& t, Vector2 to, float duration) {
  return To(t.Owner(), std::function<Vector2()>([&t] { return t.AnchoredPosition(); }),
            [&t](Vector2 v) { t.SetAnchoredPosition(v); }, to, duration);
}
Tween Tweens::Scale(RectTransform& t, Vector2 to, float duration) {
  return To(t.Owner(), std::function<Vector2()>([&t] { return t.LocalScale(); }),
            [&t](Vector2 v) { t.SetLocalScale(v); }, to, duration);
}
Tween Tweens::SizeDelta(RectTransform& t, Vector2 to, float duration) {
  return To(t.Owner(), std::function<Vector2()>([&t] { return t.SizeDelta(); }),
            [&t](Vector2 v) { t.SetSizeDelta(v); }, to, duration);
}
// The angle is treated as a plain number: going from 350 to 10 passes through 180 and does not
// take the short way round.
Tween Tweens::Rotation(RectTransform& t, float degrees, float duration) {
  return To(t.Owner(), std::function<float()>([&t] { return t.Rotation(); }), [&t](float v) { t.SetRotation(v); },
            degrees, duration);
}

int Tweens::KillAll(TweenOwner owner, bool complete) {
  auto& w = detail::World::Get();
  // An object owner takes its components' tweens along; a component owner only its own.
  const bool byObject = owner.object && owner.key == owner.object;
  const void* key = byObject ? nullptr : owner.key;
  GameObject* object = byObject ? owner.object : nullptr;
  if (!key && !object) return 0;
  int count = 0;
  detail::Busy busy;
  for (size_t i = 0; i < w.tweens.size(); ++i) {
    TweenCore* c = w.tweens[i].get();
    if (!c || c->dead) continue;
    // Only top-level matches are brought to their end; a match inside another owner's sequence is
    // just killed below.
    if (complete && ((key && c->owner.key == key) || (object && c->owner.object == object))) {
      detail::Render(*c, c->Span(), true);
      detail::MarkDead(*c);
      ++count;
      continue;
    }
    detail::KillMatching(*c, key, object, count);
  }
  return count;
}

// Counts paused tweens too, and a sequence as one whatever it contains.
int Tweens::ActiveCount() {
  int n = 0;
  for (const auto& t : detail::World::Get().tweens)
    if (t && !t->dead) ++n;
  return n;
}

namespace {
// Kept outside the world, so it survives a scene teardown.
bool g_reducedMotion = false;
}  // namespace

void Tweens::SetReducedMotion(bool on) { g_reducedMotion = on; }
bool Tweens::ReducedMotion() { return g_reducedMotion; }

void Tweens::Advance(float scaledSeconds, float unscaledSeconds) {
  auto& w = detail::World::Get();
  if (w.tweens.empty()) return;
  detail::Busy busy;
  // Tweens made by callbacks during this pass get their first time step in the next frame.
  const size_t n = w.tweens.size();
  for (size_t i = 0; i < n; ++i) {
    TweenCore* c = w.tweens[i].get();
    if (!c || c->dead || !c->playing) continue;
    const double dt = c->ignoreTimeScale ? unscaledSeconds : scaledSeconds;
    double t = c->elapsed + (dt > 0 ? dt : 0);
    // Stops at the exact end: elapsed 0.95 plus 0.1 with a span of 1 gives 1. Endless tweens have
    // no end to stop at.
    if (c->loops >= 0) t = std::min(t, c->Span());
    try {
      detail::Render(*c, t, false);
    } catch (const std::exception& e) {
      // A throwing setter or callback ends its own tween, not the frame.
      LogError(std::string("Tween: a setter or callback threw: ") + e.what());
      detail::MarkDead(*c);
    } catch (...) {
      LogError("Tween: a setter or callback threw an unknown exception");
      detail::MarkDead(*c);
    }
  }
}

}  // namespace engine
