#include "core/title/LoadingText.h"

#include "config/Define.h"
#include "data/Table.h"
#include "engine/base/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "text/StringTable.h"

namespace vask::ui::Title {

void LoadingText::DeclareFields(engine::FieldTable<LoadingText>& table) {
  table.Field("loadingText", &LoadingText::loadingText);
}

std::string LoadingText::TextFor(int dots) {
  const std::string run(static_cast<size_t>(dots), '.');
  // Chinese keeps the built-in line; the other languages read theirs from the interface texts, which the
  // first second of the boot is still loading: until then only the dots show.
  if (Manager::StringTable::CurrentLanguage() == vask::data::Languages::CNS)
    return engine::Format(LoadingStatusString, run);
  if (!Table::Language().ContainsKey(global::Define::TXT_TITLE_LOADING)) return run;
  return Manager::StringTable().Lang(global::Define::TXT_TITLE_LOADING).content + run;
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
