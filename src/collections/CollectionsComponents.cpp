#include "collections/CollectionsComponents.h"

#include "collections/AchievementInfoUI.h"
#include "collections/AchievementUIComponent.h"
#include "collections/CharacterInfoUIComponent.h"
#include "collections/CharacterListUIComponent.h"
#include "collections/HistoryDescriptionUIComponent.h"
#include "collections/HistoryUIComponent.h"
#include "engine/ui/ComponentRegistry.h"

namespace vask::ui {
namespace {
template <class T>
void RegisterOnce(const char* name) {
  auto& registry = engine::ComponentRegistry::Get();
  if (!registry.Find(name)) registry.Register<T>(name);
}
}  // namespace

void RegisterCollectionsComponents() {
  RegisterOnce<AchievementUIComponent>("AchievementUIComponent");
  RegisterOnce<HistoryUIComponent>("HistoryUIComponent");
  RegisterOnce<CharacterListUIComponent>("CharacterListUIComponent");
  RegisterOnce<AchievementInfoUI>("AchievementInfoUI");
  RegisterOnce<HistoryDescriptionUIComponent>("HistoryDescriptionUIComponent");
  RegisterOnce<CharacterInfoUIComponent>("CharacterInfoUIComponent");
}

}  // namespace vask::ui
