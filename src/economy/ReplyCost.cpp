#include "economy/ReplyCost.h"

#include "config/Define.h"
#include "config/Setting.h"
#include "data/ScriptValues.h"
#include "economy/PaidPick.h"
#include "economy/StoreButton.h"
#include "economy/StoreUIComponent.h"
#include "engine/scene/Scene.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::economy {
namespace {

int CostOfType(int type) { return global::Define::GetCostByType(static_cast<global::TICKET_COST>(type)); }

std::string Lang(int id) { return Manager::StringTable().Lang(id).content; }

}  // namespace

std::optional<std::vector<int>> ReplyCost::CostList(const std::string& value1) {
  if (value1.empty()) return std::nullopt;
  // Whole numbers as the script's values are read: an optional sign and surrounding blanks.
  std::vector<int> list;
  for (const std::string& piece : data::ScriptValues::SplitFields(value1))
    if (auto value = data::ScriptValues::ParseInt(piece)) list.push_back(*value);
  return list;
}

int ReplyCost::BadgeCost(const std::optional<std::vector<int>>& list, int index) {
  if (list && index >= 0 && index < static_cast<int>(list->size())) return CostOfType((*list)[index]);
  return global::Define::GetCostByType(global::TICKET_COST::FREE);
}

int ReplyCost::ChargeCost(const std::optional<std::vector<int>>& list, int index) {
  if (list && index >= 0 && index < static_cast<int>(list->size())) return CostOfType((*list)[index]);
  return CoreSystem::Setting::Instance().ToInt(CoreSystem::Setting::TICKET_DEFAULT_COST_AMOUNT);
}

bool ReplyCost::Charges(int chatId) { return chatId / global::Define::CHAPTER_DIGIT_VAR > LastFreeChapter; }

bool ReplyCost::BadgeVisible(int cost, int chatId) { return cost > 0 && Charges(chatId); }

bool ReplyCost::ChargeDue(int cost, int chatId) { return cost > 0 && Charges(chatId); }

bool ReplyCost::TryPay(const std::string& value1, int index, int chatId, std::function<void()> enableButtons,
                       std::function<void()> moveOn) {
  const int cost = ChargeCost(CostList(value1), index);
  const bool due = ChargeDue(cost, chatId);
  // Only a charge that is due can stop a reply: a free chapter or a free reply never leads to a dead end.
  if (due && util::DataManager::GetTicketAmount() < cost) {
    UIExtension::PopupMessageUtility* popups = UIExtension::PopupMessageUtility::Get();
    UIExtension::PopupMessage* popup =
        popups ? popups->CreateMessage(UIExtension::PopupMessageUtility::MessageType::TwoButton) : nullptr;
    if (!popup) {
      if (enableButtons) enableButtons();
      return false;
    }
    // The replies come back in the close action, so that the back key frees them as the buttons do.
    popup->SetupElement(
        Lang(NeedTicketTextId), Lang(OpenStoreTextId),
        [popup] {
          popup->Dispose();
          // Through the store's own opening: the notice first, until the player accepted it.
          if (auto* store = engine::Scene::FindObjectOfType<ui::StoreUIComponent>(true)) store->Show();
        },
        Lang(CancelTextId), [popup] { popup->Dispose(); }, std::move(enableButtons));
    return false;
  }
  if (moveOn) moveOn();
  if (due) {
    PaidPick::Record(chatId, index, cost);
    if (auto* counter = engine::Scene::FindObjectOfType<UIExtension::StoreButton>(true)) counter->UpdateUI(cost > 0);
  }
  return true;
}

}  // namespace vask::economy
