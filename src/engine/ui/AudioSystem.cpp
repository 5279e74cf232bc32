/*
 * Plays music and effects through SDL_mixer, with volumes, cross-fades and instance limits of its
 * own. The game thread fills a voice slot and starts the channel; on the mixer thread Effect
 * scales that channel's samples and PostMix starts the queued fades. A fade that reaches silence
 * only marks its voice as ended, and Update on the game thread then halts the channel and frees
 * music no longer in use, so Update has to run regularly. Open must succeed before anything
 * sounds; until then requests for known ids are accepted silently.
 */
#include "engine/ui/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/SafePath.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/base/LimitedRead.h"

namespace engine {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kMixerChannels = 32;

// What the mixer thread needs of one channel. Guarded by Impl::mutex; never call into SDL_mixer while
// holding it (the mixer holds its own lock while it calls the effect, which takes this one).
struct Voice {
  bool used = false;
  bool music = false;
  std::string id;
  std::string file;
  int category = -1;
  float item = 1.0f;
  // Start number of the voice. It tells the oldest effect, and tells this voice from a later one
  // on the same channel. Real voices count from 1, so a cleared slot's 0 matches no queued ramp.
  uint64_t order = 0;
  float envelope = 1.0f;
  float target = 1.0f;
  float step = 0.0f;
  int64_t rampLeft = 0;  // frames until the envelope reaches its target
  bool stopAtSilence = false;
  bool ended = false;      // faded out to silence: the game thread halts the channel
  bool fadingOut = false;  // asked to fade to its stop (bookkeeping of the game thread)
  bool hold = false;       // envelope frozen until its ramp is armed

  // A voice that is fading out no longer counts as playing, although it can still be heard.
  bool Audible() const { return used && !ended && !fadingOut; }
};

// A change of envelope that the mixer applies between two mixing passes, so that the voices of one
// cross-fade all begin their ramps on the same output frame.
struct PendingRamp {
  int channel;
  uint64_t order;
  float target;
  float seconds;
  bool stop;
};

}  // namespace

struct AudioSystem::Impl {
  AudioConfig config;
  std::string resourcesRoot;
  bool open = false;
  bool ownsSdlAudio = false;
  // The id last asked for, not proof of sound: it is also set while the device is closed, and
  // cleared as soon as a stop is requested.
  std::string currentMusic;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks;
  std::vector<std::string> musicFiles;  // files that have played as music
  // A copy of the volumes in the configuration, so the mixer thread never has to read config,
  // which the game thread reads without the lock.
  std::vector<float> categoryVolume;  // by category index; read by the mixer thread under the mutex

  mutable std::mutex mutex;
  std::vector<Voice> voices = std::vector<Voice>(kMixerChannels);
  std::vector<PendingRamp> pending;
  uint64_t nextOrder = 1;
  std::atomic<uint64_t> mixedFrames{0};

  // The index also fits categoryVolume, which SetConfig builds in the same order. For -1 the mixer
  // uses a category volume of 1.
  int CategoryIndex(std::string_view name) const {
    for (size_t i = 0; i < config.categories.size(); ++i)
      if (config.categories[i].name == name) return static_cast<int>(i);
    return -1;
  }

  Mix_Chunk* Chunk(const AudioItem& item) {
    // Keyed by file, not by id, so two items that name the same file share one decoded chunk.
    // Failures are not stored and are tried again at the next play.
    auto found = chunks.find(item.file);
    if (found != chunks.end()) return found->second;
    auto path = JoinConfined(resourcesRoot.empty() ? Resources::Root() : resourcesRoot, item.file,
                             "audio item " + item.id);
    if (!path) return nullptr;
    if (std::string why = CheckLimitedFile(*path, kMaxResourceBytes); !why.empty()) {
      LogError(Format("audio item {0}: cannot be loaded: {1}", item.id, why));
      return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path->c_str());
    if (!chunk) {
      LogError(Format("audio item {0}: {1} cannot be loaded: {2}", item.id, *path, Mix_GetError()));
      return nullptr;
    }
    chunks.emplace(item.file, chunk);
    return chunk;
  }

  // The caller must hold the mutex. The ramp starts from the present envelope, so a voice caught
  // halfway through a fade moves on without a jump.
  static void SetRamp(Voice& v, float target, float seconds) {
    v.target = target;
    v.rampLeft = static_cast<int64_t>(std::lround(std::max(0.0f, seconds) * kRate));
    if (v.rampLeft == 0) {
      v.envelope = target;
      v.step = 0.0f;
    } else {
      // From 0 to 1 over half a second is 22050 frames, so each frame adds 1/22050.
      v.step = (target - v.envelope) / static_cast<float>(v.rampLeft);
    }
    // A fade of no length never counts down in Effect, so its end has to be noted here.
    if (v.stopAtSilence && v.rampLeft == 0 && target <= 0.0f) v.ended = true;
  }

  // A channel that is free, or the oldest effect when every channel plays.
  int FreeChannel() {
    std::lock_guard lock(mutex);
    int oldest = -1;
    for (int c = 0; c < kMixerChannels; ++c) {
      // An idle channel is taken at once, and clearing its slot drops what the finished voice left
      // behind.
      if (!Mix_Playing(c)) {
        voices[c] = Voice{};
        return c;
      }
      if (!voices[c].music && (oldest < 0 || voices[c].order < voices[oldest].order)) oldest = c;
    }
    // Packs "halt this one first" into the result: channel 0 comes back as -2 and channel 5 as -7,
    // which Start undoes with -channel - 2. Plain -1 means that music holds every channel, as
    // music is never pushed out.
    return oldest >= 0 ? -(oldest + 2) : -1;
  }

  void Halt(int channel) {
    // Stopped before the slot is cleared, so the slot is not emptied under a running voice.
    // Callers must not hold the mutex, which is taken below and is not recursive.
    Mix_HaltChannel(channel);
    std::lock_guard lock(mutex);
    voices[channel] = Voice{};
  }

  // Music that no channel plays any more gives back its decoded samples: a track is megabytes, and the
  // next play decodes it again. Effects are short and played often, so they stay.
  void ReleaseSilentMusic() {
    std::vector<std::string> inUse;
    {
      std::lock_guard lock(mutex);
      // Effects count as well: a file that once played as music may be sounding as an effect, and
      // its samples must not be freed then.
      for (const Voice& v : voices)
        if (v.used) inUse.push_back(v.file);
    }
    for (const std::string& file : musicFiles) {
      if (std::find(inUse.begin(), inUse.end(), file) != inUse.end()) continue;
      auto it = chunks.find(file);
      // musicFiles keeps its names after a release, so a file listed there may have no chunk at
      // the moment.
      if (it == chunks.end()) continue;
      Mix_FreeChunk(it->second);
      chunks.erase(it);
    }
  }

  // Starts the item on a channel with the given starting envelope and ramp. Returns the channel or -1.
  // A held voice stays at its starting envelope until a PendingRamp arms it.
  int Start(const AudioItem& item, bool music, float startEnvelope, bool hold) {
    Mix_Chunk* chunk = Chunk(item);
    if (!chunk) return -1;
    int channel = FreeChannel();
    if (channel < -1) {
      channel = -channel - 2;
      LogWarning(Format("audio: every channel plays; the oldest effect stops for {0}", item.id));
      Halt(channel);
    }
    if (channel < 0) {
      LogWarning(Format("audio: no channel for {0}", item.id));
      return -1;
    }
    {
      std::lock_guard lock(mutex);
      Voice& v = voices[channel];
      // The slot is filled before the channel starts, because Effect writes silence for a slot
      // that is not in use.
      v = Voice{};
      v.used = true;
      v.music = music;
      v.id = item.id;
      v.file = item.file;
      v.category = CategoryIndex(item.category);
      v.item = item.volume;
      v.order = nextOrder++;
      v.envelope = startEnvelope;
      v.target = startEnvelope;
      v.hold = hold;
    }
    if (music && std::find(musicFiles.begin(), musicFiles.end(), item.file) == musicFiles.end())
      musicFiles.push_back(item.file);
    // The effect goes on before the channel starts, so not one buffer escapes the gain.
    Mix_UnregisterAllEffects(channel);
    Mix_RegisterEffect(channel, &Impl::Effect, nullptr, this);
    // Full mixer volume leaves the whole gain to Effect; a lower value would be multiplied in as
    // well.
    Mix_Volume(channel, MIX_MAX_VOLUME);
    // The loop count is the number of repeats: -1 repeats without end, 0 plays once.
    if (Mix_PlayChannel(channel, chunk, item.loop ? -1 : 0) < 0) {
      LogError(Format("audio item {0} cannot play: {1}", item.id, Mix_GetError()));
      std::lock_guard lock(mutex);
      voices[channel] = Voice{};
      return -1;
    }
    return channel;
  }

  static void Effect(int channel, void* stream, int len, void* udata) {
    auto* self = static_cast<Impl*>(udata);
    std::lock_guard lock(self->mutex);
    if (channel < 0 || channel >= kMixerChannels) return;
    Voice& v = self->voices[channel];
    auto* samples = static_cast<int16_t*>(stream);
    // A frame is one 16-bit sample for each of two channels, 4 bytes, so a 4096-byte buffer holds
    // 1024 frames.
    const int frames = len / static_cast<int>(sizeof(int16_t) * kChannels);
    if (!v.used) {
      std::fill(samples, samples + frames * kChannels, int16_t{0});
      return;
    }
    float category = 1.0f;
    if (v.category >= 0 && v.category < static_cast<int>(self->categoryVolume.size()))
      category = self->categoryVolume[v.category];
    const float base = category * v.item;
    for (int f = 0; f < frames; ++f) {
      // The gain is worked out for each frame, not each buffer, so a fade rises or falls smoothly
      // within a buffer.
      const float gain = base * v.envelope;
      for (int c = 0; c < kChannels; ++c) {
        int16_t& s = samples[f * kChannels + c];
        // Rounded and limited to the 16-bit range, so that a value can't wrap around to the
        // opposite sign.
        s = static_cast<int16_t>(std::clamp(std::lround(s * gain), -32768L, 32767L));
      }
      if (v.rampLeft > 0 && !v.hold) {
        v.envelope += v.step;
        // Lands exactly on the target, removing the rounding error that thousands of small steps
        // add up to.
        if (--v.rampLeft == 0) v.envelope = v.target;
      }
    }
    // Only a mark: the halt is left to Update on the game thread.
    if (v.stopAtSilence && v.rampLeft == 0 && v.target <= 0.0f) v.ended = true;
  }

  static void PostMix(void* udata, Uint8*, int len) {
    auto* self = static_cast<Impl*>(udata);
    self->mixedFrames += static_cast<uint64_t>(len) / (sizeof(int16_t) * kChannels);
    std::lock_guard lock(self->mutex);
    for (const PendingRamp& r : self->pending) {
      Voice& v = self->voices[r.channel];
      // The channel may have been halted or given to another sound since the ramp was queued; the
      // start number shows that, and the ramp is dropped.
      if (!v.used || v.order != r.order) continue;
      v.hold = false;
      // Must be set before SetRamp, which reads it to end a voice at once when the fade has no
      // length.
      v.stopAtSilence = r.stop;
      SetRamp(v, r.target, r.seconds);
    }
    self->pending.clear();
  }

  // Every music voice but `keep` fades to its stop over `fade` seconds. Call with the mutex held.
  void FadeOutMusicLocked(float fade, int keep) {
    for (int c = 0; c < kMixerChannels; ++c) {
      Voice& v = voices[c];
      // A voice already on its way out keeps its first fade; queuing another would restart the
      // ramp and prolong it.
      if (!v.used || !v.music || c == keep || v.fadingOut) continue;
      v.fadingOut = true;
      // Queued after any earlier ramp for the same voice. If a track is replaced before its
      // fade-in was armed, PostMix applies both in order and the fade-out prevails.
      pending.push_back({c, v.order, 0.0f, fade, true});
    }
  }
};

namespace {
std::unique_ptr<AudioSystem>& Instance() {
  static std::unique_ptr<AudioSystem> instance;
  return instance;
}
}  // namespace

AudioSystem& AudioSystem::Get() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<AudioSystem>();
  return *instance;
}

// Destroys the instance, which closes the device; the next Get makes a new one. References
// obtained earlier are dead after this.
void AudioSystem::ResetForTests() { Instance().reset(); }

AudioSystem::AudioSystem() : impl_(std::make_unique<Impl>()) {}

AudioSystem::~AudioSystem() { Close(); }

bool AudioSystem::Open() {
  if (impl_->open) return true;
  // Started here only if nobody else has done so, and remembered in ownsSdlAudio, so that Close
  // shuts down only what this class started.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      LogWarning(Format("audio: no audio driver ({0}); running silent", SDL_GetError()));
      return false;
    }
    impl_->ownsSdlAudio = true;
  }
  // No format change allowed: the effect works on 16-bit stereo and SDL converts for the device.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 1024, nullptr, 0) != 0) {
    // The subsystem stays up (Close or SDL_Quit takes it down): shutting it here costs the start-up time
    // for nothing.
    LogWarning(Format("audio: the device cannot be opened ({0}); running silent", Mix_GetError()));
    return false;
  }
  Mix_AllocateChannels(kMixerChannels);
  // Reset before PostMix is installed, so the count starts with this device's first pass.
  impl_->mixedFrames = 0;
  Mix_SetPostMix(&Impl::PostMix, impl_.get());
  impl_->open = true;
  return true;
}

void AudioSystem::Close() {
  if (!impl_->open) {
    // Reached after an Open that started the subsystem but got no device.
    if (impl_->ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    impl_->ownsSdlAudio = false;
    return;
  }
  // The order matters: channels stop before their chunks are freed, and the callback is removed
  // while the Impl it points to still exists.
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  for (auto& [file, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
  impl_->chunks.clear();
  Mix_CloseAudio();
  if (impl_->ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  impl_->ownsSdlAudio = false;
  impl_->open = false;
  std::lock_guard lock(impl_->mutex);
  for (auto& v : impl_->voices) v = Voice{};
  impl_->pending.clear();
}

bool AudioSystem::IsOpen() const { return impl_->open; }

void AudioSystem::SetResourcesRoot(std::string root) { impl_->resourcesRoot = std::move(root); }

void AudioSystem::SetConfig(AudioConfig config) {
  // Nothing may be playing when the chunks are freed below, and the ids and category indexes in
  // the voices belong to the old configuration.
  StopAll();
  if (impl_->open) {
    for (auto& [file, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
  }
  impl_->chunks.clear();
  impl_->currentMusic.clear();
  std::vector<float> volumes;
  for (const auto& c : config.categories) volumes.push_back(c.volume);
  // The volumes are swapped under the lock because the mixer thread reads them for each buffer.
  std::lock_guard lock(impl_->mutex);
  impl_->config = std::move(config);
  impl_->categoryVolume = std::move(volumes);
}

bool AudioSystem::LoadConfigFile(const std::string& path) {
  auto config = AudioConfig::LoadFile(path);
  if (!config) return false;
  SetConfig(std::move(*config));
  return true;
}

const AudioConfig& AudioSystem::Config() const { return impl_->config; }

bool AudioSystem::IsValidAudioId(std::string_view id) const { return impl_->config.FindItem(id) != nullptr; }

bool AudioSystem::PlayMusic(std::string_view id, float crossFade) {
  const AudioItem* item = impl_->config.FindItem(id);
  if (!item) {
    LogError(Format("audio: unknown audio item {0}; the music goes on", id));
    return false;
  }
  // A negative time asks for the configured one; 0 is a real request for a change without a fade.
  const float fade = crossFade < 0.0f ? impl_->config.musicCrossFade : crossFade;
  if (!impl_->open) {
    // With no device the choice is still recorded and reported as a success, so callers need no
    // special case for silence.
    impl_->currentMusic = item->id;
    return true;
  }
  // A track that cannot start leaves the current one playing.
  const int channel = impl_->Start(*item, true, fade > 0.0f ? 0.0f : 1.0f, true);
  if (channel < 0) return false;
  impl_->currentMusic = item->id;
  {
    // The fade-outs and the fade-in are queued under one lock, so PostMix finds all of them or
    // none and both sides start together. Until then the new voice is held at its starting
    // envelope.
    std::lock_guard lock(impl_->mutex);
    impl_->FadeOutMusicLocked(fade, channel);
    impl_->pending.push_back({channel, impl_->voices[channel].order, 1.0f, fade, false});
  }
  Update();
  return true;
}

void AudioSystem::StopMusic(float fade) {
  impl_->currentMusic.clear();
  if (!impl_->open) return;
  {
    std::lock_guard lock(impl_->mutex);
    // No channel is number -1, so no music is kept.
    impl_->FadeOutMusicLocked(fade, -1);
  }
  Update();
}

const std::string& AudioSystem::CurrentMusic() const { return impl_->currentMusic; }

bool AudioSystem::PlayEffect(std::string_view id) {
  const AudioItem* item = impl_->config.FindItem(id);
  if (!item) {
    LogError(Format("audio: unknown audio item {0}", id));
    return false;
  }
  if (!impl_->open) return true;
  // Clears finished one-shots first, so they don't count against the instance limit.
  Update();
  if (item->maxInstances > 0) {
    std::vector<std::pair<uint64_t, int>> live;
    {
      std::lock_guard lock(impl_->mutex);
      for (int c = 0; c < kMixerChannels; ++c) {
        const Voice& v = impl_->voices[c];
        if (!v.music && v.Audible() && v.id == item->id) live.emplace_back(v.order, c);
      }
    }
    // Pairs sort by start number first, which puts the oldest instance in front.
    std::sort(live.begin(), live.end());
    // Makes room for the new one: with a limit of 3 and 3 live, only i = 0 passes (0 + 3 <= 3), so
    // the oldest stops and 2 remain. With 2 live nothing is halted.
    for (size_t i = 0; i + item->maxInstances <= live.size(); ++i) impl_->Halt(live[i].second);
  }
  return impl_->Start(*item, false, 1.0f, false) >= 0;
}

void AudioSystem::StopEffect(std::string_view id) {
  if (!impl_->open) return;
  std::vector<int> channels;
  {
    std::lock_guard lock(impl_->mutex);
    for (int c = 0; c < kMixerChannels; ++c)
      if (impl_->voices[c].used && !impl_->voices[c].music && impl_->voices[c].id == id) channels.push_back(c);
  }
  // Halted after the lock is released, because Halt takes the same mutex.
  for (int c : channels) impl_->Halt(c);
}

void AudioSystem::StopAll() {
  impl_->currentMusic.clear();
  if (!impl_->open) return;
  Mix_HaltChannel(-1);
  std::lock_guard lock(impl_->mutex);
  // Ramps still queued are harmless to later voices, since their start numbers no longer match.
  for (auto& v : impl_->voices) v = Voice{};
}

bool AudioSystem::SetCategoryVolume(std::string_view category, float volume) {
  const int index = impl_->CategoryIndex(category);
  if (index < 0) return false;
  volume = std::clamp(volume, 0.0f, 1.0f);
  // Both copies must change together: this one answers the getters, the one below is what the
  // mixer uses, so sounds already playing follow from their next buffer.
  impl_->config.categories[index].volume = volume;
  std::lock_guard lock(impl_->mutex);
  impl_->categoryVolume[index] = volume;
  return true;
}

float AudioSystem::CategoryVolume(std::string_view category) const {
  const AudioCategory* c = impl_->config.FindCategory(category);
  return c ? c->volume : 0.0f;
}

float AudioSystem::HeardVolume(std::string_view id) const {
  const AudioItem* item = impl_->config.FindItem(id);
  if (!item) return 0.0f;
  const AudioCategory* c = impl_->config.FindCategory(item->category);
  // The configured level without any fade in progress: category 0.5 and item 0.8 give 0.4. An
  // unknown category counts as 1, as in the mixer, whereas CategoryVolume reports 0 for it.
  return (c ? c->volume : 1.0f) * item->volume;
}

int AudioSystem::PlayingInstances(std::string_view id) const {
  if (!impl_->open) return 0;
  int count = 0;
  std::lock_guard lock(impl_->mutex);
  for (int c = 0; c < kMixerChannels; ++c) {
    const Voice& v = impl_->voices[c];
    if (v.id == id && v.Audible() && Mix_Playing(c)) ++count;
  }
  return count;
}

uint64_t AudioSystem::MixedFrames() const { return impl_->mixedFrames.load(); }

int AudioSystem::OutputRate() const { return kRate; }

void AudioSystem::Update() {
  if (!impl_->open) return;
  std::vector<int> ended;
  {
    std::lock_guard lock(impl_->mutex);
    for (int c = 0; c < kMixerChannels; ++c) {
      Voice& v = impl_->voices[c];
      if (!v.used) continue;
      // Two ways to finish: a faded voice still occupies its channel and has to be halted, while a
      // sound that ran out has already left it and needs only its slot cleared.
      if (v.ended)
        ended.push_back(c);
      else if (!Mix_Playing(c))
        v = Voice{};  // a one-shot that came to its end
    }
  }
  for (int c : ended) impl_->Halt(c);
  // Runs after the halts, when the faded tracks' slots are empty and their files no longer count
  // as in use.
  if (!ended.empty()) impl_->ReleaseSilentMusic();
}

int AudioSystem::DecodedFiles() const { return static_cast<int>(impl_->chunks.size()); }

int AudioSystem::InstallFrameHook() {
  // The hook asks for the instance on every call instead of keeping a pointer, so it stays valid
  // after ResetForTests.
  return Runtime::AddHook(FramePhase::Animate, [] { AudioSystem::Get().Update(); });
}

}  // namespace engine
