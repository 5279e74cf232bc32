/*
 * Gives the story cards their common life cycle and their ways out. A card being shown calls
 * ResetInteraction, fades in and then calls EnableInteractionLater; until that delay has passed,
 * OnPointerClick drops the taps. The fades pass their continuation to the scene's transition or
 * call it directly, so a chain of steps goes on either way. The two hand-over handlers are static
 * and therefore shared by all cards.
 */
#include "chat/outcome/OutcomeCardUIComponent.h"

#include <utility>

#include "chat/ChatUIComponent.h"
#include "config/Define.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "shell/kit/InterfaceLabel.h"
#include "shell/kit/TransitionComponent.h"
#include "text/StringTable.h"

namespace vask::ui {

namespace {
// A function-local static is built on first use, so a handler can be set at any point of start-up.
std::function<void()>& NextChapterHandler() {
  static std::function<void()> handler;
  return handler;
}
std::function<void()>& DeathToGameHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void OutcomeCardUIComponent::Initialize() {
  Transform().SetAnchoredPosition({0, 0});
  interactable = false;
  Owner()->SetActive(false);
}

void OutcomeCardUIComponent::Close() {
  interactable = false;
  Owner()->SetActive(false);
}

void OutcomeCardUIComponent::OnPointerClick(engine::PointerEventData& /*event*/) {
  if (!interactable || !onClick) return;
  // The action may replace onClick; run a copy.
  auto action = onClick;
  action();
}

void OutcomeCardUIComponent::SetNextChapterStart(std::function<void()> handler) {
  NextChapterHandler() = std::move(handler);
}
void OutcomeCardUIComponent::SetMoveDeathToGameScene(std::function<void()> handler) {
  DeathToGameHandler() = std::move(handler);
}

void OutcomeCardUIComponent::NextChapterStart() {
  // Calling an empty std::function would throw, so a missing handler is logged instead.
  if (NextChapterHandler()) NextChapterHandler()();
  else engine::LogError("NextChapterStart without an application");
}

void OutcomeCardUIComponent::MoveDeathToGameScene() {
  if (DeathToGameHandler()) DeathToGameHandler()();
  else engine::LogError("MoveDeathToGameScene without an application");
}

void OutcomeCardUIComponent::FadeOut(float seconds, std::function<void()> then) {
  if (auto* transition = util::TransitionComponent::Get()) transition->FadeOut(FadePreset, seconds, std::move(then));
  else if (then) then();
}

void OutcomeCardUIComponent::FadeIn(float seconds, std::function<void()> then) {
  if (auto* transition = util::TransitionComponent::Get()) transition->FadeIn(FadePreset, seconds, std::move(then));
  else if (then) then();
}

ChatUIComponent* OutcomeCardUIComponent::Chat() { return engine::Scene::FindObjectOfType<ChatUIComponent>(true); }

void OutcomeCardUIComponent::ResetInteraction() {
  // A call left pending by an earlier showing would make the card interactable too early, in the
  // middle of the new fade-in.
  CancelInvoke(enableCall_);
  interactable = false;
  if (continueText) continueText->SetText(InterfaceLabelText(continueText));
  SetContinueVisible(false);
}

void OutcomeCardUIComponent::EnableInteractionLater() {
  // Keeps at most one call pending. With a delay of 1.5 seconds, calls at 0 and at 1 second enable
  // the card at 2.5, not at 1.5.
  CancelInvoke(enableCall_);
  enableCall_ = Invoke(delayToEnableInteraction, [this] { EnableInteraction(); });
}

void OutcomeCardUIComponent::EnableInteraction() {
  interactable = true;
  SetContinueVisible(true);
}

void OutcomeCardUIComponent::SetContinueVisible(bool visible) {
  if (continueText) continueText->Owner()->SetActive(visible);
}

// Derived cards take these fields over through Inherit, as PrologueUIComponent does. onClick is
// left out because code sets it at each showing.
void OutcomeCardUIComponent::DeclareFields(engine::FieldTable<OutcomeCardUIComponent>& t) {
  t.Field("continueText", &OutcomeCardUIComponent::continueText)
      .Field("delayToEnableInteraction", &OutcomeCardUIComponent::delayToEnableInteraction)
      .Field("interactable", &OutcomeCardUIComponent::interactable);
}

}  // namespace vask::ui
