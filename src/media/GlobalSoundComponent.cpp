/*
 * Turns interface events into AudioSystem effects: the click plays under the audio id kept in the
 * component, while a loose file name is searched for among the configuration's items and played
 * under the id found.
 */
#include "media/GlobalSoundComponent.h"

#include "engine/base/Log.h"
#include "engine/base/SafePath.h"
#include "engine/scene/Scene.h"
#include "engine/ui/AudioSystem.h"

namespace vask::util {

GlobalSoundComponent* GlobalSoundComponent::Get() {
  auto* found = engine::Scene::FindObjectOfType<GlobalSoundComponent>(true);
  if (!found) engine::LogError("Global Sound Component does not exists in scene");
  return found;
}

void GlobalSoundComponent::PlayButtonClick() {
  engine::AudioSystem::Get().StopEffect(buttonClickAudioSource);
  engine::AudioSystem::Get().PlayEffect(buttonClickAudioSource);
}

void GlobalSoundComponent::PlayEffectSound(const std::string& soundFileName) {
  if (!engine::IsConfinedName(soundFileName)) {
    engine::LogWarning("GlobalSoundComponent: refused sound file name " + soundFileName);
    return;
  }
  const std::string path = std::string(SoundFilePath) + soundFileName;
  engine::AudioSystem& audio = engine::AudioSystem::Get();
  for (const engine::AudioItem& item : audio.Config().items) {
    const std::string& file = item.file;
    // For "tap", the files "Sounds/tap" and "Sounds/tap.ogg" match; "Sounds/tap2.ogg" lacks the
    // dot and "Sounds/tap.d/x.ogg" has a further slash, so neither does.
    if (file == path || (file.rfind(path + ".", 0) == 0 && file.find('/', path.size()) == std::string::npos)) {
      effectSoundAudioSource = item.id;
      audio.PlayEffect(item.id);
      return;
    }
  }
  engine::LogWarning("GlobalSoundComponent: no audio item plays " + path);
}

}  // namespace vask::util
