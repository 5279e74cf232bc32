/*
 * Turns a clip's JSON into frames and events, loads the frame pictures, and keeps one shared copy
 * of a loaded clip per resource name. Load and LoadAsync both go through ReadClip, which calls
 * Parse and then fills the sprites. Loaded clips are remembered by weak pointers in a map that has
 * no lock, so LoadAsync reads on the worker but looks up and stores only in the part it posts to
 * the main thread. Parse alone touches neither the map nor the pictures.
 */
#include "engine/ui/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/SafePath.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine {

float AnimationClip::Length() const {
  // 24 frames at 12 per second give 2 seconds. The test keeps a zero rate in a hand-built clip
  // from dividing; Parse refuses such a rate.
  return frameRate > 0.0f ? static_cast<float>(frames.size()) / frameRate : 0.0f;
}

int AnimationClip::FrameAt(float time) const {
  if (frames.empty()) return -1;
  const int count = static_cast<int>(frames.size());
  // A hair of tolerance so that time = k / frameRate shows frame k despite rounding.
  long index = static_cast<long>(std::floor(std::max(0.0f, time) * frameRate + 1e-4f));
  // With 5 frames at 10 per second, time 0.72 gives index 7: a looping clip shows frame 7 % 5 = 2,
  // any other stays on frame 4.
  if (loop) return static_cast<int>(index % count);
  return static_cast<int>(std::min<long>(index, count - 1));
}

std::optional<AnimationClip> AnimationClip::Parse(std::string_view json, std::string_view source) {
  // The last argument turns exceptions off, so broken text comes back as a discarded value, which
  // the next test catches.
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    LogError(Format("{0}: the animation clip is not a JSON object", source));
    return std::nullopt;
  }
  AnimationClip clip;
  if (doc.contains("name") && doc["name"].is_string()) clip.name = doc["name"].get<std::string>();
  if (doc.contains("frameRate")) {
    if (!doc["frameRate"].is_number() || doc["frameRate"].get<float>() <= 0.0f) {
      LogError(Format("{0}: frameRate must be a positive number", source));
      return std::nullopt;
    }
    clip.frameRate = doc["frameRate"].get<float>();
  }
  clip.loop = doc.contains("loop") && doc["loop"].is_boolean() && doc["loop"].get<bool>();
  // A missing list is accepted and gives a clip without frames, for which FrameAt returns -1.
  if (doc.contains("frames")) {
    if (!doc["frames"].is_array()) {
      LogError(Format("{0}: frames must be a list of picture paths", source));
      return std::nullopt;
    }
    for (size_t i = 0; i < doc["frames"].size(); ++i) {
      const auto& f = doc["frames"][i];
      // One bad path refuses the whole clip, because dropping a frame would move the later ones to
      // earlier times. A bad event below is only skipped.
      if (!f.is_string() || !IsConfinedName(f.get<std::string>())) {
        LogError(Format("{0}: frames[{1}] is not a path inside the resources", source, i));
        return std::nullopt;
      }
      clip.frames.push_back(f.get<std::string>());
    }
  }
  if (doc.contains("events") && doc["events"].is_array()) {
    for (size_t i = 0; i < doc["events"].size(); ++i) {
      const auto& e = doc["events"][i];
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
          !e["function"].is_string()) {
        LogWarning(Format("{0}: events[{1}] needs a time and a function; skipped", source, i));
        continue;
      }
      AnimationEvent event;
      event.time = std::max(0.0f, e["time"].get<float>());
      event.function = e["function"].get<std::string>();
      if (e.contains("string") && e["string"].is_string()) event.stringParameter = e["string"].get<std::string>();
      clip.events.push_back(std::move(event));
    }
  }
  // The stable sort leaves events with equal times in the order the file lists them.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

namespace {

// Clips by resource name while someone holds them. Touched on the main thread only.
std::map<std::string, std::weak_ptr<const AnimationClip>, std::less<>>& Loaded() {
  static std::map<std::string, std::weak_ptr<const AnimationClip>, std::less<>> loaded;
  return loaded;
}

std::shared_ptr<const AnimationClip> FindLoaded(std::string_view name) {
  auto& loaded = Loaded();
  auto it = loaded.find(name);
  if (it == loaded.end()) return nullptr;
  // lock() tests and takes ownership in one step. An expired entry is erased, so the caller sees a
  // plain miss and loads again.
  if (auto clip = it->second.lock()) return clip;
  loaded.erase(it);
  return nullptr;
}

// Reads and decodes a clip; safe on the worker thread (surfaces only, textures are made when drawn).
std::shared_ptr<AnimationClip> ReadClip(const std::string& name) {
  auto file = Resources::Resolve(name);
  if (!file) {
    LogError(Format("animation clip {0}: no such resource", name));
    return nullptr;
  }
  auto text = detail::ReadWholeFile(*file);
  if (!text) {
    LogError(Format("animation clip {0}: {1} cannot be read", name, *file));
    return nullptr;
  }
  auto clip = AnimationClip::Parse(*text, *file);
  if (!clip) return nullptr;
  // Lives for this one read: frames a, b, a load two pictures but give three sprites, the first
  // and third being the same object.
  std::map<std::string, std::shared_ptr<Sprite>> pictures;
  for (const auto& frame : clip->frames) {
    // A reference into the map, so the picture loaded below is stored for later frames that repeat
    // the path.
    auto& picture = pictures[frame];
    if (!picture) {
      auto path = Resources::Resolve(frame);
      if (path) picture = LoadSpriteFile(*path, frame);
      // Catches both an unresolved path and a failed load. Giving up here keeps sprites exactly as
      // long as frames, so a frame index is valid in both.
      if (!picture) {
        LogError(Format("animation clip {0}: frame picture {1} cannot be read", name, frame));
        return nullptr;
      }
    }
    clip->sprites.push_back(picture);
  }
  return std::make_shared<AnimationClip>(std::move(*clip));
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view name) {
  if (auto clip = FindLoaded(name)) return clip;
  std::shared_ptr<const AnimationClip> clip = ReadClip(std::string(name));
  // A failed read is not remembered, so the next call tries the file again.
  if (clip) Loaded()[std::string(name)] = clip;
  return clip;
}

ResourceLoad<std::shared_ptr<const AnimationClip>> AnimationClip::LoadAsync(std::string_view name) {
  using Load = ResourceLoad<std::shared_ptr<const AnimationClip>>;
  auto state = std::make_shared<Load::State>();
  state->name = std::string(name);
  Load load(state);
  // An owned copy, since the view may point to text that is gone by the time the worker runs.
  std::string key(name);
  detail::RunOnResourceWorker([load, key] {
    std::shared_ptr<const AnimationClip> clip = ReadClip(key);
    PostToMainThread([load, key, clip] {
      // A load of the same name that finished first wins, so every holder shares one clip.
      std::shared_ptr<const AnimationClip> shared = FindLoaded(key);
      if (!shared && clip) {
        shared = clip;
        Loaded()[key] = clip;
      }
      // Success depends on the shared clip, not on this read: if the read failed but another load
      // of the name is still held, this one finishes with that clip.
      load.Finish(shared != nullptr, shared);
    });
  });
  return load;
}

int AnimationClip::LoadedCount() {
  int n = 0;
  auto& loaded = Loaded();
  for (auto it = loaded.begin(); it != loaded.end();) {
    if (it->second.expired()) {
      // erase returns the next entry, so the iterator advances by itself only in the other branch.
      // Counting thus also clears out expired names.
      it = loaded.erase(it);
    } else {
      ++n;
      ++it;
    }
  }
  return n;
}

}  // namespace engine
