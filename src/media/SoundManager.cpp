/*
 * Passes music and effect requests to the engine's AudioSystem, checking ids first for the play
 * calls. Volume changes take two paths at once: they go to the audio system and into a static map,
 * from which ApplyVolumes can send them again. All methods are static and share that one map.
 */
#include "media/SoundManager.h"

#include <map>
#include <utility>

#include "config/Define.h"
#include "engine/base/Log.h"
#include "engine/ui/AudioSystem.h"
#include "media/AudioControllerLauncher.h"

namespace vask::media {
namespace {

// Volumes asked for, kept so that options set before the configuration loads are not lost.
struct SoundState {
  // The transparent comparator lets CategoryVolume look up a string_view without building a
  // string.
  std::map<std::string, float, std::less<>> categoryVolumes;
};

SoundState& State() {
  static SoundState state;
  return state;
}

engine::AudioSystem& Audio() { return engine::AudioSystem::Get(); }

void SetVolume(std::string_view category, float value) {
  State().categoryVolumes[std::string(category)] = value;
  Audio().SetCategoryVolume(category, value);
}

// False, with the two log lines, for an id the audio configuration lacks.
bool IsValidOrLogged(const std::string& name) {
  if (Audio().IsValidAudioId(name)) return true;
  engine::LogError("Audio itme :" + name + " is InValidAudio!! ");
  engine::LogError("Check the audio configuration (" + std::string(AudioControllerLauncher::AUDIO_CONTROLLER_RES_PATH) +
                   ") for this audio id");
  return false;
}

}  // namespace

void SoundManager::Init(std::function<void()> myOnCallBackLoadComplete) {
  AudioControllerLauncher::Init(std::move(myOnCallBackLoadComplete));
}

void SoundManager::Music_Play(const std::string& name) {
  engine::AudioSystem& audio = Audio();
  const std::string& current = audio.CurrentMusic();
  if (!current.empty() && current == name) {
    const engine::AudioItem* item = audio.Config().FindItem(current);
    // The fade-out applies only when the configuration puts the current track in the music
    // category; a track from another category goes straight to the PlayMusic call below.
    if (item && item->category == MUSIC_CATEGORY) audio.StopMusic(1.0f);
  }
  if (IsValidOrLogged(name)) audio.PlayMusic(name);
}

void SoundManager::Music_Stop(float value) { Audio().StopMusic(value); }

void SoundManager::EFM_Play(const std::string& name) {
  if (IsValidOrLogged(name)) Audio().PlayEffect(name);
}

void SoundManager::StopEffect(const std::string& name) { Audio().StopEffect(name); }

void SoundManager::Click() { EFM_Play(std::string(global::Define::UI_CLICK_EFM)); }

void SoundManager::Music_Volume(float value) { SetVolume(MUSIC_CATEGORY, value); }
void SoundManager::EFM_Volume(float value) { SetVolume(SOUND_CATEGORY, value); }

float SoundManager::CategoryVolume(std::string_view category) {
  if (Audio().Config().FindCategory(category)) return Audio().CategoryVolume(category);
  const auto& volumes = State().categoryVolumes;
  auto it = volumes.find(category);
  // A result of -1 lies outside the 0..1 range, so a caller can tell a volume nobody has set from
  // one set to silence.
  return it == volumes.end() ? -1.0f : it->second;
}

void SoundManager::ApplyVolumes() {
  for (const auto& [category, volume] : State().categoryVolumes) Audio().SetCategoryVolume(category, volume);
}

void SoundManager::ResetForTests() {
  // Forgets the kept volumes only; this line does not change what the audio system already
  // received.
  State() = SoundState{};
  AudioControllerLauncher::ResetForTests();
}

}  // namespace vask::media
