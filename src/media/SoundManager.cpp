#include "media/SoundManager.h"

#include <map>
#include <utility>

#include "config/Define.h"

namespace vask::media {
namespace {

// Playback itself is not wired to the audio engine yet; the category volumes are kept so that the options
// reach the sound layer the moment it exists.
struct SoundState {
  std::map<std::string, float, std::less<>> categoryVolumes;
};

SoundState& State() {
  static SoundState state;
  return state;
}

}  // namespace

void SoundManager::Init(std::function<void()> myOnCallBackLoadComplete) {
  if (myOnCallBackLoadComplete) myOnCallBackLoadComplete();
}

void SoundManager::Music_Play(const std::string&) {}
void SoundManager::Music_Stop(float) {}
void SoundManager::EFM_Play(const std::string&) {}
void SoundManager::StopEffect(const std::string&) {}
void SoundManager::Click() { EFM_Play(std::string(global::Define::UI_CLICK_EFM)); }

void SoundManager::Music_Volume(float value) { State().categoryVolumes[std::string(MUSIC_CATEGORY)] = value; }
void SoundManager::EFM_Volume(float value) { State().categoryVolumes[std::string(SOUND_CATEGORY)] = value; }

float SoundManager::CategoryVolume(std::string_view category) {
  const auto& volumes = State().categoryVolumes;
  auto it = volumes.find(category);
  return it == volumes.end() ? -1.0f : it->second;
}

void SoundManager::ResetForTests() { State() = SoundState{}; }

}  // namespace vask::media
