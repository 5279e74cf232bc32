#include "core/Autoplay.h"

#include "chat/ChatScript.h"
#include "chat/ChatUIComponent.h"
#include "chat/cells/SelectCell.h"
#include "core/AppMain.h"
#include "core/TraceLines.h"
#include "core/title/LoadingUIComponent.h"
#include "data/Table.h"
#include "economy/ReplyCost.h"
#include "economy/StoreUIComponent.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "sdk/HouseAdvertCard.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace core {

bool PickShownReply(int index) {
  using vask::UIExtension::ChatUIComponentExtension::SelectCell;
  for (SelectCell* cell : engine::Scene::FindObjectsOfType<SelectCell>()) {
    if (!cell->m_ChatData || cell->m_ChatData->num != vask::util::DataManager::Id() || cell->selectId >= 0) continue;
    if (index < 0 || index >= static_cast<int>(cell->buttons.size()) || !cell->buttons[index]) return false;
    if (!cell->buttons[index]->Owner()->ActiveInHierarchy()) return false;
    // As a click would: nothing while the buttons are off (a cost popup open, or the pick under way).
    cell->buttons[index]->Press();
    return true;
  }
  return false;
}

namespace {

using vask::chat::ChatScript;
using vask::chat::Command;
using vask::chat::NodeType;
using vask::chat::Parameter;
using vask::util::DataManager;

// A point on the chat's message area, clear of the choice buttons at the bottom and the bars.
constexpr engine::Vector2 kTapPoint{540, 700};

std::string InterfaceText(int id) { return Manager::StringTable().Lang(id).content; }

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

bool IsPopoverKind(NodeType kind) {
  return kind == NodeType::Monolog || kind == NodeType::NormalDialog_Focused ||
         kind == NodeType::Image_ForcePopup || kind == NodeType::Animation;
}

}  // namespace

bool Autoplay::ParseChoices(const std::string& text, std::vector<int>& picks, std::string& bad) {
  picks.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    auto value = ChatScript::ParseInt(field);
    if (!value || *value < 1) {
      bad = field;
      return false;
    }
    picks.push_back(*value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

Autoplay::Autoplay() = default;
Autoplay::~Autoplay() = default;

void Autoplay::Configure(Options options) {
  options_ = std::move(options);
  random_.seed(options_.seed);
  trace_.reset();
  if (options_.trace) trace_ = std::make_unique<TraceLines>([this](std::string line) { Emit(std::move(line)); });
}

void Autoplay::Print(std::string line) {
  // The effects of the rows before come first: they ran before this line was reached.
  if (trace_) trace_->Flush();
  Emit(std::move(line));
}

void Autoplay::Emit(std::string line) {
  line = OneLine(std::move(line));
  if (options_.out) {
    std::fprintf(options_.out, "%s\n", line.c_str());
    std::fflush(options_.out);
  }
  lines_.push_back(std::move(line));
}

void Autoplay::Finish() {
  if (endingSeen_ < 0) endingSeen_ = 0;
}

int Autoplay::NextPick(int optionCount) {
  if (nextChoice_ < options_.choices.size()) {
    int pick = options_.choices[nextChoice_++] - 1;
    if (pick < optionCount) return pick;
    engine::LogWarning("Autoplay: pick beyond the options; drawing instead");
  }
  return static_cast<int>(std::uniform_int_distribution<int>(0, optionCount - 1)(random_));
}

std::string Autoplay::RowLine(const ChatData& row) const {
  const NodeType kind = ChatScript::KindOf(row);
  std::string text = ChatScript::MessageTextOf(row);
  if (kind == NodeType::Image || kind == NodeType::Image_ForcePopup || kind == NodeType::AchievementImg ||
      kind == NodeType::Artifact)
    text = "[image " + Manager::StringTable().ChatLang(row.num).content + "]";
  std::string speaker;
  if (row.nameCode != 0) {
    speaker = InterfaceText(row.nameCode);
  } else if (row.position == 2) {
    // The player's own lines carry no name: the first character of the list is the player.
    if (const ::Character* player = Table::Character().Find(0)) speaker = InterfaceText(player->nameCode);
  }
  return speaker.empty() ? text : speaker + ": " + text;
}

void Autoplay::WatchRows() {
  const int id = DataManager::Id();
  if (id == lastId_) return;
  lastId_ = id;
  const ChatData* row = Table::ChatData().Find(id);
  if (!row || !announced_.insert(id).second) return;
  for (int slot = 1; slot <= 4; ++slot) {
    if (ChatScript::CommandOf(*row, slot) != Command::Show) continue;
    const std::string& value = ChatScript::ValueOf(*row, slot);
    switch (ChatScript::ParameterOf(*row, slot)) {
      case Parameter::End: Print("[ending] " + value); Finish(); break;
      // A death returns to the chat at its restart point: play goes on.
      case Parameter::Death: Print("[death] " + value); break;
      case Parameter::Dream:
      case Parameter::Dream2: Print("[dream] " + value); break;
      case Parameter::Prologue: Print("[prologue] " + value); break;
      default: break;
    }
  }
  if (IsPopoverKind(ChatScript::KindOf(*row))) Print("[popover] " + RowLine(*row));
}

void Autoplay::WatchTranscript() {
  auto* chat = engine::Scene::FindObjectOfType<vask::ui::ChatUIComponent>();
  if (!chat) return;
  const auto& list = chat->SaveChatDataList();
  if (list.size() < printed_) {
    // A picked choice leaves the transcript; anything else that shrinks it starts a new one (a chapter
    // restart, the way back from a death), whose rows and popovers are new again.
    if (choicePending_ && list.size() + 1 == printed_) {
      printed_ = list.size();
    } else {
      printed_ = 0;
      announced_.clear();
    }
  }
  choicePending_ = false;
  for (; printed_ < list.size(); ++printed_) {
    const auto& entry = list[printed_];
    if (entry.isNameCell) continue;
    const ChatData* row = Table::ChatData().Find(entry.id);
    if (!row || ChatScript::IsChoice(*row) || IsPopoverKind(ChatScript::KindOf(*row))) continue;
    const NodeType kind = ChatScript::KindOf(*row);
    if (kind == NodeType::Blank || kind == NodeType::Space || kind == NodeType::Blank_Playsound) continue;
    std::string line = RowLine(*row);
    if (!line.empty()) Print(std::move(line));
  }
}

bool Autoplay::HandleChoice() {
  auto* chat = engine::Scene::FindObjectOfType<vask::ui::ChatUIComponent>();
  if (!chat || chat->SaveChatDataList().empty()) return false;
  const auto& last = chat->SaveChatDataList().back();
  const ChatData* row = Table::ChatData().Find(last.id);
  if (!row || !ChatScript::IsChoice(*row)) return false;
  // The pick is under way, or was refused for want of tickets.
  if (pickedAtId_ == last.id && DataManager::Id() == last.id) return refused_ ? EarnTickets(*row) : true;
  const int count = ChatScript::OptionCount(ChatScript::KindOf(*row));
  if (count <= 0) return false;
  std::vector<std::string> options =
      ChatScript::SplitOptions(Manager::StringTable().ChatLang(row->num).content, false);
  const int pick = NextPick(count);
  std::string shown;
  for (size_t i = 0; i < options.size(); ++i) shown += (i ? " | " : "") + options[i];
  const std::string picked = pick < static_cast<int>(options.size()) ? options[pick] : std::to_string(pick + 1);
  Print("[choice] " + shown + " -> " + picked);
  pickedAtId_ = last.id;
  lastPick_ = pick;
  choicePending_ = true;
  // No choice cell on screen offers the pick: it goes to the chat player directly.
  const bool pressed = PickShownReply(pick);
  if (!pressed) chat->StartRoutine(chat->ContinueToNextId(pick));
  refused_ = pressed && DataManager::Id() == last.id;
  return true;
}

bool Autoplay::AnswerPopup() {
  // A question the game asks on its own (a review request, a message): its last button, the one that
  // declines or acknowledges, as a player in a hurry would.
  auto* popups = vask::UIExtension::PopupMessageUtility::Get();
  vask::UIExtension::PopupMessage* popup = popups ? popups->CurrentPopup() : nullptr;
  if (!popup || !popup->Owner()->ActiveInHierarchy() || popup->buttons.empty() || !popup->buttons.back()) return false;
  popup->buttons.back()->OnProcessOnClick();
  return true;
}

bool Autoplay::EarnTickets(const ChatData& row) {
  using vask::ui::StoreUIComponent;
  // As a player would: the low-balance popup's store button, the notice, an advert watched to its end.
  if (sdk::HouseAdvertCard* card = sdk::HouseAdvertCard::Current()) {
    if (card->Finished() && card->closeButton) card->closeButton->Press();
    return true;
  }
  auto* store = engine::Scene::FindObjectOfType<StoreUIComponent>(true);
  auto* popups = vask::UIExtension::PopupMessageUtility::Get();
  vask::UIExtension::PopupMessage* popup = popups ? popups->CurrentPopup() : nullptr;
  if (store && store->OnProcessingMessage()) return true;  // an advert on its way
  if (popup && popup->Owner()->ActiveSelf()) {
    if (!popup->buttons.empty() && popup->buttons[0]) popup->buttons[0]->OnProcessOnClick();
    return true;
  }
  const int cost = vask::economy::ReplyCost::ChargeCost(vask::economy::ReplyCost::CostList(row.value1.str()), lastPick_);
  const bool enough = DataManager::GetTicketAmount() >= cost;
  if (store && store->IsOpen()) {
    if (store->uiState() != StoreUIComponent::UIState::Enabled) return true;  // sliding
    if (enough) {
      store->Close();
    } else {
      store->WatchRewardedVideo();
    }
    return true;
  }
  Print("[tickets] " + std::to_string(DataManager::GetTicketAmount()));
  choicePending_ = true;
  refused_ = PickShownReply(lastPick_) && DataManager::Id() == pickedAtId_;
  return true;
}

void Autoplay::LateUpdate() {
  if (finished_) return;
  if (endingSeen_ >= 0) {
    // Rows that still appear untapped are on screen when the run ends, and in the save.
    WatchTranscript();
    if (++endingSeen_ >= options_.settleFrames) {
      if (trace_) trace_->Flush();
      finished_ = true;
      engine::Runtime::Quit();
    }
    return;
  }
  AppMain* app = AppMain::Ins();
  auto* title = vask::ui::LoadingUIComponent::Get();
  if (title && title->Owner()->ActiveInHierarchy() && title->interactable) {
    engine::EventSystem::Get().InjectTap(kTapPoint);
    return;
  }
  auto* chat = engine::Scene::FindObjectOfType<vask::ui::ChatUIComponent>();
  if (!chat) return;
  // The script's random successors follow the seed too, so that the same seed plays the same story.
  if (chat != seeded_) {
    chat->Interpreter().Reseed(options_.seed);
    seeded_ = chat;
  }
  const int chapter = DataManager::Chapter();
  if (chapter != lastChapter_) {
    lastChapter_ = chapter;
    Print("[chapter " + std::to_string(chapter) + "]");
    if (options_.untilChapter > 0 && chapter >= options_.untilChapter) return Finish();
  }
  WatchTranscript();
  WatchRows();
  if (endingSeen_ >= 0 || (app && app->SceneManager().IsMoving())) return;
  if (!refused_ && AnswerPopup()) return;
  if (!HandleChoice()) engine::EventSystem::Get().InjectTap(kTapPoint);
}

}  // namespace core
