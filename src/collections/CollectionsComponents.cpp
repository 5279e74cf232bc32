#include "collections/CollectionsComponents.h"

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
#include "shell/kit/RegisterOnce.h"

namespace vask::ui {
void RegisterCollectionsComponents() {
  RegisterOnce<AchievementUIComponent>("AchievementUIComponent");
  RegisterOnce<HistoryUIComponent>("HistoryUIComponent");
  RegisterOnce<CharacterListUIComponent>("CharacterListUIComponent");
  RegisterOnce<AchievementInfoUI>("AchievementInfoUI");
  RegisterOnce<UIExtension::AchievementCellView>("AchievementCellView");
  RegisterOnce<HistoryDescriptionUIComponent>("HistoryDescriptionUIComponent");
  RegisterOnce<UIExtension::HistoryCellView>("HistoryCellView");
  RegisterOnce<UIExtension::ContentInfo>("ContentInfo");
  RegisterOnce<CharacterInfoUIComponent>("CharacterInfoUIComponent");
  RegisterOnce<UIExtension::CharacterListUIComponentExtension::MainCharacterInfoCellView>("MainCharacterInfoCellView");
  RegisterOnce<UIExtension::CharacterListUIComponentExtension::SubCharacterInfoCellView>("SubCharacterInfoCellView");
  RegisterOnce<UIExtension::CharacterInfoAddItem>("CharacterInfoAddItem");
}

}  // namespace vask::ui
