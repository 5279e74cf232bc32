#include "core/title/LoadingText.h"

#include "engine/base/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace vask::ui::Title {

void LoadingText::DeclareFields(engine::FieldTable<LoadingText>& table) {
  table.Field("loadingText", &LoadingText::loadingText);
}

std::string LoadingText::TextFor(int dots) {
  return engine::Format(LoadingStatusString, std::string(static_cast<size_t>(dots), '.'));
}

void LoadingText::SetEnable(bool enable) {
  engine::GameObject* target = loadingText ? loadingText->Owner() : Owner();
  if (!enable) {
    isLoop = false;
    StopRoutine(routine_);
    target->SetActive(false);
    return;
  }
  target->SetActive(true);
  dots_ = 0;
  if (loadingText) loadingText->SetText(TextFor(dots_));
  isLoop = true;
  StopRoutine(routine_);
  routine_ = StartRoutine(DoUpdate());
}

engine::Routine LoadingText::DoUpdate() {
  while (isLoop) {
    co_await engine::WaitForSeconds(LoadingTextUpdateDelay);
    if (!isLoop) break;
    dots_ = NextDots(dots_);
    if (loadingText) loadingText->SetText(TextFor(dots_));
  }
}

}  // namespace vask::ui::Title
