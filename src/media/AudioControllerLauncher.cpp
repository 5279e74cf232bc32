#include "media/AudioControllerLauncher.h"

#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/AudioSystem.h"
#include "media/SoundManager.h"

namespace vask::media {
namespace {

struct LauncherState {
  std::function<void()> onCallBackLoadComplete;
  bool loaded = false;
  int hook = 0;
};

LauncherState& State() {
  static LauncherState state;
  return state;
}

}  // namespace

void AudioControllerLauncher::Init(std::function<void()> myOnCallBackLoadComplete) {
  State().onCallBackLoadComplete = std::move(myOnCallBackLoadComplete);
  engine::ResourceLoad<std::string> load = engine::Resources::LoadTextAsync(std::string(AUDIO_CONTROLLER_RES_PATH));
  load.OnComplete([load] {
    LauncherState& state = State();
    engine::AudioSystem& audio = engine::AudioSystem::Get();
    std::optional<engine::AudioConfig> config;
    if (load.Ok()) config = engine::AudioConfig::Parse(load.Value(), load.Name());
    if (config) {
      audio.SetConfig(std::move(*config));
    } else {
      engine::LogError("AudioControllerLauncher: the audio configuration " + std::string(AUDIO_CONTROLLER_RES_PATH) +
                       " could not be loaded; the game runs without sound");
    }
    if (!audio.IsOpen()) audio.Open();
    if (state.hook) engine::Runtime::RemoveHook(state.hook);
    state.hook = engine::AudioSystem::InstallFrameHook();
    state.loaded = true;
    SoundManager::ApplyVolumes();
    std::function<void()> callback = std::move(state.onCallBackLoadComplete);
    state.onCallBackLoadComplete = nullptr;
    if (callback) callback();
  });
}

bool AudioControllerLauncher::Loaded() { return State().loaded; }

void AudioControllerLauncher::ResetForTests() { State() = LauncherState{}; }

}  // namespace vask::media
