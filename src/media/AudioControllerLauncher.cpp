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
  // Each Init (and each reset) starts a new generation; a load of an older one completes unheard.
  int generation = 0;
};

LauncherState& State() {
  static LauncherState state;
  return state;
}

}  // namespace

void AudioControllerLauncher::Init(std::function<void()> myOnCallBackLoadComplete) {
  LauncherState& started = State();
  started.onCallBackLoadComplete = std::move(myOnCallBackLoadComplete);
  const int generation = ++started.generation;
  engine::ResourceLoad<std::string> load = engine::Resources::LoadTextAsync(std::string(AUDIO_CONTROLLER_RES_PATH));
  load.OnComplete([load, generation] {
    LauncherState& state = State();
    if (state.generation != generation) return;
    engine::AudioSystem& audio = engine::AudioSystem::Get();
    std::optional<engine::AudioConfig> config;
    if (load.Ok()) config = engine::AudioConfig::Parse(load.Value(), load.Name());
    // The configuration lives for the whole process: one already in place stays, with what it plays.
    const bool configured = !audio.Config().items.empty();
    if (config && !configured) {
      audio.SetConfig(std::move(*config));
    } else if (!configured) {
      engine::LogError("AudioControllerLauncher: the audio configuration " + std::string(AUDIO_CONTROLLER_RES_PATH) +
                       " could not be loaded; the game runs without sound");
    }
    if (!audio.IsOpen()) audio.Open();
    // Releasing ended voices twice in a frame is harmless; a hook id may belong to another world by now.
    engine::AudioSystem::InstallFrameHook();
    state.loaded = true;
    SoundManager::ApplyVolumes();
    std::function<void()> callback = std::move(state.onCallBackLoadComplete);
    state.onCallBackLoadComplete = nullptr;
    if (callback) callback();
  });
}

bool AudioControllerLauncher::Loaded() { return State().loaded; }

void AudioControllerLauncher::ResetForTests() {
  LauncherState& state = State();
  state.onCallBackLoadComplete = nullptr;
  state.loaded = false;
  ++state.generation;
}

}  // namespace vask::media
