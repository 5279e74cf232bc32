// The screen's half of the script commands: the interpreter has applied a command's effect on the game
// state; the chat player plays or stops the music, shows the background, fades the screen, breaks the page
// and hands over to the outcome screens. Every command lasts at least one frame, a fade its fade.
#include "chat/ChatUIComponent.h"

#include <cmath>
#include <string>

#include "chat/ChatHost.h"
#include "chat/outcome/Dream2UIComponent.h"
#include "chat/outcome/EndUIComponent.h"
#include "chat/popovers/AnimationUtility.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "media/SoundManager.h"
#include "shell/kit/NotificationUtility.h"
#include "shell/kit/TransitionComponent.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::ui {

using chat::ChatScript;
using util::DataManager;
using Effect = chat::CommandEffect::Kind;

namespace {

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

// An outcome leaves the chat: the music fades and the animation clips go.
void LeaveTheChat() {
  media::SoundManager::Music_Stop(1.0f);
  util::AnimationUtility::UnloadClips();
}

}  // namespace

engine::Routine ChatUIComponent::RunCommand(Command kind, Parameter parameter, std::string value) {
  co_await PerformEffect(interpreter_.Apply(kind, parameter, value));
}

engine::Routine ChatUIComponent::PerformEffect(chat::CommandEffect effect) {
  switch (effect.kind) {
    case Effect::None: break;
    case Effect::Skip: co_return;
    case Effect::Background: SetBackGroundImg(std::string(effect.value)); break;
    case Effect::PlayMusic: media::SoundManager::Music_Play(std::string(effect.value)); break;
    case Effect::PlayEffect: media::SoundManager::EFM_Play(std::string(effect.value)); break;
    case Effect::StopMusic: media::SoundManager::Music_Stop(1.0f); break;
    case Effect::Notice: util::NotificationUtility::Ins().Append(Manager::StringTable().Lang(effect.id).content); break;
    case Effect::End:
      LeaveTheChat();
      SetAutoSave(false);
      if (auto* screen = FindScreen<EndUIComponent>()) screen->Show(effect.id, Parameter::End, nullptr);
      break;
    case Effect::Dream:
      LeaveTheChat();
      SetAutoSave(false);
      if (auto* screen = FindScreen<EndUIComponent>()) screen->Show(effect.id, Parameter::Dream, nullptr);
      m_SaveChatDataList.clear();
      break;
    case Effect::Death:
      LeaveTheChat();
      SetAutoSave(false);
      MoveToDeathScene(effect.id);
      break;
    case Effect::Interlude:
      if (auto* screen = FindScreen<Dream2UIComponent>()) screen->Show(effect.id, Parameter::Dream2, nullptr);
      OnComponentDisappears();
      break;
    case Effect::FadeOut:
    case Effect::FadeIn: co_await Fade(effect); co_return;
    case Effect::SnapToTop: co_await PageBreak(); co_return;
  }
  co_await engine::NextFrame();
}

engine::Routine ChatUIComponent::Fade(chat::CommandEffect effect) {
  util::TransitionComponent* transition = util::TransitionComponent::Get();
  if (!transition) {
    engine::LogError("Command.Transite: no screen transition in the scene");
    co_await engine::NextFrame();
    co_return;
  }
  SetInteractable(false);
  float wait = 0;
  if (effect.kind == Effect::FadeOut) {
    SetFading(true);
    LockScroll();
    wait = transition->FadeOut(effect.id, effect.seconds, [] { SetInteractable(true); });
  } else {
    wait = transition->FadeIn(effect.id, effect.seconds, [] {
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

engine::Routine ChatUIComponent::PageBreak() {
  if (!scroller) {
    co_await engine::NextFrame();
    co_return;
  }
  SetSnaptoTopPoc(true);
  const ChatData* row = Manager::StringTable().GetChatData(DataManager::Id());
  const bool blank = row && ChatScript::KindOf(*row) == NodeType::Blank;
  scroller->SetPaddingBottom(chat::ChatListLayout::PageBreakPadding(scroller->ScrollRectSize(), m_SaveChatDataList, blank));
  ResizeScrollRect(true);

  float speed = DataManager::ChatAppearingSpeed();
  if (!(speed > 0.0f)) speed = 1.0f;
  co_await WaitForSeconds((row ? row->delay : 0.0f) / speed);
}

}  // namespace vask::ui
