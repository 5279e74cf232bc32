#include "chat/ChatCommands.h"

#include "chat/ChatHost.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "chat/outcome/Dream2UIComponent.h"
#include "chat/outcome/EndUIComponent.h"
#include "chat/outcome/OutcomeRows.h"
#include "chat/popovers/AnimationUtility.h"
#include "data/rows/End.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "media/SoundManager.h"
#include "shell/kit/NotificationUtility.h"
#include "shell/kit/TransitionComponent.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::chat {

std::string CommandName(Command kind) {
  static constexpr const char* kNames[] = {
      "None", "Contains", "Unlock", "Show", "Set", "Play", "Stop", "Add", "Sub", "Is", "Bigger",
      "BiggerOrEqual", "Less", "LessOrEqual", "Transite", "SnapToTop", "Insert", "Disable", "Param",
  };
  const int value = static_cast<int>(kind);
  if (value >= 0 && value < static_cast<int>(std::size(kNames))) return kNames[value];
  return std::to_string(value);
}

}  // namespace vask::chat

namespace vask::ui {

using chat::ChatScript;
using util::DataManager;
using chat::Parameter;
using chat::NodeType;

namespace {

// The integer value, or the current chat id when it does not parse.
int IdOrCurrent(const std::string& value) { return ChatScript::ParseInt(value).value_or(DataManager::Id()); }

// The integer value; when it does not parse, `message` is logged and 0 is used.
int IdReported(const std::string& value, std::string_view message) {
  if (auto id = ChatScript::ParseInt(value)) return *id;
  engine::LogWarning(message);
  return 0;
}

// Reads the pair of a stat comparison; logs and answers nothing when it cannot.
std::optional<std::pair<int, int>> ComparisonPair(const std::string& value, bool lengthWithFields) {
  const std::vector<std::string> fields = ChatScript::SplitFields(value);
  if (fields.size() != 2) {
    if (lengthWithFields) {
      std::vector<engine::FormatArg> args(fields.begin(), fields.end());
      engine::LogWarning(engine::FormatArgs("values.Length is wrong value :{0} !!!!!", args));
    } else {
      engine::LogWarning("The value is incomplete");
    }
    return std::nullopt;
  }
  const auto a = ChatScript::ParseInt(fields[0]);
  const auto b = ChatScript::ParseInt(fields[1]);
  if (!a || !b) {
    engine::LogWarning("Cannot parse the value to int");
    return std::nullopt;
  }
  return std::make_pair(*a, *b);
}

bool Compare(Parameter param, const std::string& value, bool lengthWithFields,
             const std::function<bool(int, int)>& holds) {
  const auto pair = ComparisonPair(value, lengthWithFields);
  if (!pair) return false;
  // Another operand kind names no characters: no stat is read (an event id is no character index).
  if (param == Parameter::Character) return holds(DataManager::GetCharacterStat(pair->first), pair->second);
  if (param == Parameter::CharToChar)
    return holds(DataManager::GetCharacterStat(pair->first), DataManager::GetCharacterStat(pair->second));
  return true;
}

void SetInteractable(bool on) {
  if (auto* game = chat::GameScreen()) game->SetInteractable(on);
}

void SetAutoSave(bool on) {
  if (auto* game = chat::GameScreen()) game->SetAutoSaveEnabled(on);
}

template <class Screen>
Screen* FindScreen() {
  Screen* screen = engine::Scene::FindObjectOfType<Screen>(true);
  if (!screen) engine::LogError("Command.Show: the outcome screen is not in the scene");
  return screen;
}

}  // namespace

bool ChatUIComponent::Command_None::Condition(Parameter, const std::string&) { return true; }

engine::Routine ChatUIComponent::Command_None::Process(ChatUIComponent*, Parameter, std::string) {
  co_await engine::NextFrame();
}

bool ChatUIComponent::Command_Contains::Condition(Parameter param, const std::string& value) {
  switch (param) {
    case Parameter::Event:
    case Parameter::Achievement:
    case Parameter::History:
    case Parameter::Route:
    case Parameter::Character: break;
    default: return true;
  }
  const auto id = ChatScript::ParseInt(value);
  if (!id) {
    engine::LogWarning(engine::Format("CheckCondition vlaue wrong!!!/ID:{0}", DataManager::Id()));
    engine::LogWarning("Cannot parse the value to int");
    return false;
  }
  switch (param) {
    case Parameter::Event: return DataManager::GetEventContains(*id);
    case Parameter::Achievement: return DataManager::GetAchievementState(*id);
    case Parameter::History: return DataManager::GetHistoryState(*id) && !DataManager::GetHistoryDisableState(*id);
    case Parameter::Route: return DataManager::GetRouteState(*id);
    default: return DataManager::GetCharacterActivate(*id);
  }
}

bool ChatUIComponent::Command_Is::Condition(Parameter param, const std::string& value) {
  return Compare(param, value, false, [](int a, int b) { return a == b; });
}

bool ChatUIComponent::Command_Bigger::Condition(Parameter param, const std::string& value) {
  return Compare(param, value, false, [](int a, int b) { return a > b; });
}

bool ChatUIComponent::Command_BiggerOrEqual::Condition(Parameter param, const std::string& value) {
  return Compare(param, value, true, [](int a, int b) { return a >= b; });
}

bool ChatUIComponent::Command_Less::Condition(Parameter param, const std::string& value) {
  return Compare(param, value, false, [](int a, int b) { return a < b; });
}

bool ChatUIComponent::Command_LessOrEqual::Condition(Parameter param, const std::string& value) {
  return Compare(param, value, false, [](int a, int b) { return a <= b; });
}

engine::Routine ChatUIComponent::Command_Disable::Process(ChatUIComponent*, Parameter parameter, std::string value) {
  static constexpr std::string_view kMessage = "Cannot parse the value to integer type.";
  if (parameter == Parameter::Character) DataManager::SetCharacterLock(IdReported(value, kMessage));
  if (parameter == Parameter::History) DataManager::SetHistoryDisableState(IdReported(value, kMessage), true);
  co_await engine::NextFrame();
}

engine::Routine ChatUIComponent::Command_Unlock::Process(ChatUIComponent*, Parameter parameter, std::string value) {
  static constexpr std::string_view kMessage = "Cannot parse the value to integer type.";
  switch (parameter) {
    case Parameter::Achievement: DataManager::SetAchievementState(IdReported(value, kMessage), true); break;
    case Parameter::History: {
      const int id = IdReported(value, kMessage);
      DataManager::SetHistoryDisableState(id, false);
      DataManager::SetHistoryState(id, true);
      break;
    }
    case Parameter::Character: DataManager::SetCharacterUnLock(IdReported(value, kMessage)); break;
    case Parameter::AchievementHint: DataManager::SetAchievementHintState(IdReported(value, kMessage), true); break;
    case Parameter::HistoryHint: DataManager::SetHistoryHintState(IdReported(value, kMessage), true); break;
    case Parameter::CharacterInfo: DataManager::SetCharacterInfoAddList(IdReported(value, kMessage)); break;
    default: break;
  }
  co_await engine::NextFrame();
}

engine::Routine ChatUIComponent::Command_Set::Process(ChatUIComponent* context, Parameter parameter,
                                                      std::string value) {
  switch (parameter) {
    case Parameter::Event: DataManager::SetEventContains(IdOrCurrent(value)); break;
    case Parameter::Route:
      if (auto id = ChatScript::ParseInt(value)) DataManager::SetRouteState(*id, true);
      break;
    case Parameter::Character:
      if (auto pair = ChatScript::ParsePair(value)) DataManager::SetCharacterStat(pair->first, pair->second);
      break;
    case Parameter::Background:
      engine::LogInfo("Process Background > " + value);
      DataManager::SetBackGroundImg(value);
      if (context) context->SetBackGroundImg(value);
      break;
    default: break;
  }
  co_await engine::NextFrame();
}

engine::Routine ChatUIComponent::Command_Add::Process(ChatUIComponent*, Parameter parameter, std::string value) {
  if (parameter == Parameter::Character) {
    if (auto pair = ChatScript::ParsePair(value)) DataManager::AdjustCharacterStat(pair->first, pair->second);
  } else if (parameter == Parameter::Event) {
    DataManager::SetEventContains(IdOrCurrent(value));
  }
  co_await engine::NextFrame();
}

engine::Routine ChatUIComponent::Command_Sub::Process(ChatUIComponent*, Parameter parameter, std::string value) {
  if (parameter == Parameter::Character) {
    if (auto pair = ChatScript::ParsePair(value)) DataManager::AdjustCharacterStat(pair->first, -pair->second);
  } else if (parameter == Parameter::Event) {
    DataManager::UnsetEventContains(IdOrCurrent(value));
  }
  co_await engine::NextFrame();
}

engine::Routine ChatUIComponent::Command_Play::Process(ChatUIComponent*, Parameter parameter, std::string value) {
  if (parameter == Parameter::BGM) {
    media::SoundManager::Music_Play(value);
    DataManager::SetBackgroundMusicHistory(value);
  } else if (parameter == Parameter::EFM) {
    media::SoundManager::EFM_Play(value);
  }
  co_await engine::NextFrame();
}

engine::Routine ChatUIComponent::Command_Stop::Process(ChatUIComponent*, Parameter parameter, std::string) {
  if (parameter == Parameter::BGM) {
    media::SoundManager::Music_Stop(1.0f);
    DataManager::SetBackgroundMusicHistory("");
  }
  co_await engine::NextFrame();
}

engine::Routine ChatUIComponent::Command_Show::Process(ChatUIComponent* context, Parameter parameter,
                                                       std::string value) {
  switch (parameter) {
    case Parameter::End:
    case Parameter::Dream:
    case Parameter::Death:
    case Parameter::Dream2:
    case Parameter::PushAlram: break;
    default: co_await engine::NextFrame(); co_return;
  }
  int id = 0;
  if (auto parsed = ChatScript::ParseInt(value)) {
    id = *parsed;
  } else {
    engine::LogWarning("Command.Show/ value :" + value + " check !!!!" +
                       engine::Format("ID : {0}", DataManager::Id()));
    engine::LogWarning("Cannot parse the value to integer type");
  }

  switch (parameter) {
    case Parameter::End: {
      media::SoundManager::Music_Stop(1.0f);
      util::AnimationUtility::UnloadClips();
      DataManager::SetClearCount(DataManager::ClearCount() + 1);
      // Without its End row (logged) the card still shows, without picture and text, and leads on; with no
      // restart point to go to, play resumes at the current row.
      const ::End* end = FindEndRow(id);
      if (end) DataManager::SetId(end->resetID);
      DataManager::ResetCharactersStat();
      // Flags, position and the emptied transcript land together: a crash never leaves half an ending.
      DataManager::SaveOutcome(true);
      SetAutoSave(false);
      if (auto* screen = FindScreen<EndUIComponent>()) screen->Show(id, Parameter::End, nullptr);
      DataManager::SetBackgroundMusicHistory("");
      break;
    }
    case Parameter::Dream: {
      media::SoundManager::Music_Stop(1.0f);
      util::AnimationUtility::UnloadClips();
      const ::End* end = FindEndRow(id);
      if (end) DataManager::SetId(end->resetID);
      DataManager::SaveOutcome(false);
      SetAutoSave(false);
      if (auto* screen = FindScreen<EndUIComponent>()) screen->Show(id, Parameter::Dream, nullptr);
      DataManager::SetBackgroundMusicHistory("");
      if (context) context->SaveChatDataList().clear();
      break;
    }
    case Parameter::Death: {
      media::SoundManager::Music_Stop(1.0f);
      DataManager::SetBackgroundMusicHistory("");
      util::AnimationUtility::UnloadClips();
      const ::End* end = FindEndRow(id);
      if (end) DataManager::SetId(end->resetID);
      DataManager::SaveOutcome(false);
      SetAutoSave(false);
      ChatUIComponent::MoveToDeathScene(id);
      break;
    }
    case Parameter::Dream2:
      DataManager::SetBackgroundMusicHistory("");
      if (auto* screen = FindScreen<Dream2UIComponent>()) screen->Show(id, Parameter::Dream2, nullptr);
      if (context) context->OnComponentDisappears();
      break;
    default:
      util::NotificationUtility::Ins().Append(Manager::StringTable().Lang(id).content);
      break;
  }
  co_await engine::NextFrame();
}

engine::Routine ChatUIComponent::Command_Transite::Process(ChatUIComponent* context, Parameter parameter,
                                                           std::string value) {
  if (parameter != Parameter::FadeOut && parameter != Parameter::FadeIn) co_return;
  const int current = DataManager::Id();
  int preset = 0;
  if (auto parsed = ChatScript::ParseInt(value)) {
    preset = *parsed;
  } else {
    engine::LogWarning(engine::Format("{0}/Transite value:{1} is wrong!!", current, value));
    engine::LogWarning("Cannot parse the value to integer value");
  }
  const ChatData* row = Manager::StringTable().GetChatData(current);
  const float duration = row ? row->delay : 0.0f;
  util::TransitionComponent* transition = util::TransitionComponent::Get();
  if (!transition) {
    engine::LogError("Command.Transite: no screen transition in the scene");
    co_await engine::NextFrame();
    co_return;
  }

  SetInteractable(false);
  float wait = 0;
  if (parameter == Parameter::FadeOut) {
    if (context) {
      context->SetFading(true);
      context->LockScroll();
    }
    wait = transition->FadeOut(preset, duration, [] { SetInteractable(true); });
  } else {
    wait = transition->FadeIn(preset, duration, [] {
      SetInteractable(true);
      // The chat player may have been replaced while the fade ran: ask the scene for the current one.
      if (auto* chat = engine::Scene::FindObjectOfType<ChatUIComponent>(true)) {
        chat->SetFading(false);
        chat->LockScroll();
      }
    });
  }
  co_await engine::WaitForSeconds(wait);
}

engine::Routine ChatUIComponent::Command_SnapToTop::Process(ChatUIComponent* context, Parameter, std::string) {
  if (!context || !context->GetScroller()) {
    co_await engine::NextFrame();
    co_return;
  }
  context->SetSnaptoTopPoc(true);
  engine::ListView* list = context->GetScroller();
  const auto& entries = context->SaveChatDataList();
  const size_t count = entries.size();
  // The last entry with the name cell above it, when there is one.
  float lastHeight = 0;
  if (count > 0) {
    lastHeight = entries.back().height;
    if (count >= 2 && entries[count - 2].isNameCell) lastHeight += entries[count - 2].height;
  }
  float c = list->ScrollRectSize() + lastHeight;
  const ChatData* row = Manager::StringTable().GetChatData(DataManager::Id());
  const bool blank = row && ChatScript::KindOf(*row) == NodeType::Blank;
  if (!blank && count > 0) c -= lastHeight;
  list->SetPaddingBottom(std::ceil(c));
  context->ResizeScrollRect(true);

  float speed = DataManager::ChatAppearingSpeed();
  if (!(speed > 0.0f)) speed = 1.0f;
  co_await context->WaitForSeconds((row ? row->delay : 0.0f) / speed);
}

}  // namespace vask::ui
