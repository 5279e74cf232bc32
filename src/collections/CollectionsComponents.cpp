/*
 * Fills the component registry with the chat components first and then the collection classes,
 * pairing each class with a string name. Callers reach all of it through the one function, and the
 * order within the list carries no data from one line to the next.
 */
#include "collections/CollectionsComponents.h"

#include "engine/ui/ComponentRegistry.h"
#include "chat/ChatComponents.h"
#include "collections/AchievementCellView.h"
#include "collections/AchievementInfoUI.h"
#include "collections/AchievementUIComponent.h"
#include "collections/CharacterInfoAddItem.h"
#include "collections/CharacterInfoCellView.h"
#include "collections/CharacterInfoUIComponent.h"
#include "collections/CharacterListUIComponent.h"
#include "collections/HistoryCellView.h"
#include "collections/HistoryDescriptionUIComponent.h"
#include "collections/HistoryUIComponent.h"

namespace vask::ui {
void RegisterCollectionsComponents() {
  RegisterChatComponents();
  auto& registry = engine::ComponentRegistry::Get();
  registry.RegisterOnce<AchievementUIComponent>("AchievementUIComponent");
  registry.RegisterOnce<HistoryUIComponent>("HistoryUIComponent");
  registry.RegisterOnce<CharacterListUIComponent>("CharacterListUIComponent");
  registry.RegisterOnce<AchievementInfoUI>("AchievementInfoUI");
  // The name is the bare class name even where the class lives in a nested namespace, as here and
  // for the two cell views further down, so the string and the C++ qualification differ. Renaming
  // a class does not change its string; anything that looks it up by name depends on the string.
  registry.RegisterOnce<UIExtension::AchievementCellView>("AchievementCellView");
  registry.RegisterOnce<HistoryDescriptionUIComponent>("HistoryDescriptionUIComponent");
  registry.RegisterOnce<UIExtension::HistoryCellView>("HistoryCellView");
  registry.RegisterOnce<UIExtension::ContentInfo>("ContentInfo");
  registry.RegisterOnce<CharacterInfoUIComponent>("CharacterInfoUIComponent");
  registry.RegisterOnce<UIExtension::CharacterListUIComponentExtension::MainCharacterInfoCellView>("MainCharacterInfoCellView");
  registry.RegisterOnce<UIExtension::CharacterListUIComponentExtension::SubCharacterInfoCellView>("SubCharacterInfoCellView");
  registry.RegisterOnce<UIExtension::CharacterInfoAddItem>("CharacterInfoAddItem");
}

}  // namespace vask::ui
