#pragma once
// Music and sound effects on SDL2_mixer: items by id from an AudioConfig, category volumes, one music track
// at a time with a cross-fade, effects on top. Every voice plays on a mixer channel whose gain
// (category × item × fade envelope) is applied per sample in the mixer thread, so fades are exact in the
// output whatever the frame rate. Without an audio device everything still answers, silently.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/AudioConfig.h"

namespace engine {

class AudioSystem {
 public:
  static AudioSystem& Get();
  // Closes the device and drops configuration and state (each test starts from nothing).
  static void ResetForTests();

  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Opens the audio device (SDL's driver as the environment chooses it). A failure is logged and the
  // system runs silent; returns whether a device is open.
  bool Open();
  void Close();
  bool IsOpen() const;

  // Audio files are found under this folder (item files are confined to it); the resources root of
  // engine::Resources when none is set.
  void SetResourcesRoot(std::string root);
  // Replaces the configuration; whatever plays is stopped. Clips load on first use.
  void SetConfig(AudioConfig config);
  bool LoadConfigFile(const std::string& path);
  const AudioConfig& Config() const;

  bool IsValidAudioId(std::string_view id) const;

  // Starts `id` as the music track from its beginning; every other music voice (the same track included)
  // fades out over `crossFade` seconds while the new one fades in. A negative time takes the
  // configuration's musicCrossFade. An unknown id logs and leaves the current music playing.
  bool PlayMusic(std::string_view id, float crossFade = -1.0f);
  // Fades the music out over `fade` seconds and stops it.
  void StopMusic(float fade);
  // The id of the track last started and not stopped; empty when none.
  const std::string& CurrentMusic() const;

  // Plays an effect once (or looping, when its item loops). When the item's maxInstances are already
  // playing, the oldest instance stops to make room.
  bool PlayEffect(std::string_view id);
  // Stops every playing instance of the effect.
  void StopEffect(std::string_view id);
  void StopAll();

  // False when the category does not exist (nothing changes then).
  bool SetCategoryVolume(std::string_view category, float volume);
  float CategoryVolume(std::string_view category) const;
  // category × item: what the listener hears of the item at full envelope.
  float HeardVolume(std::string_view id) const;

  // Voices of `id` that are still audible (not fading out to their stop).
  int PlayingInstances(std::string_view id) const;
  // How many audio files are decoded in memory now (music that stopped gives its samples back).
  int DecodedFiles() const;
  // Frames of output mixed since the device opened (tests wait on the mixer with it).
  uint64_t MixedFrames() const;
  int OutputRate() const;

  // Releases channels whose voice has ended. Called once per frame; cheap when nothing plays.
  void Update();
  // Registers Update with the frame loop (after the tweens, with the animators).
  static int InstallFrameHook();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
