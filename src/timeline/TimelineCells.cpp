// The timeline cell family: TimelineCell, TitleCell, ChapterTitleCell, HistoryCell and CheckpointCell.
#include "collections/CollectionKit.h"
#include "config/Define.h"
#include "engine/base/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "text/StringTable.h"
#include "timeline/CheckpointCell.h"
#include "timeline/CheckpointRestart.h"
#include "timeline/HistoryCell.h"

namespace vask::UIExtension::TimelineUIComponentExtension {

namespace {
// Returns the text by value, so it outlives the temporary table it was read from.
std::string Lang(int id) { return Manager::StringTable().Lang(id).content; }

// An empty name clears the sprite and also disables the Image, so no blank picture is drawn. A
// button without an Image is left as it is.
void ShowSprite(Button* button, const std::string& name) {
  if (!button) return;
  if (auto* image = button->Owner()->GetComponent<engine::Image>()) {
    image->SetSprite(name.empty() ? nullptr : ui::CollectionSpriteByName(name));
    image->SetEnabled(!name.empty());
  }
}
}  // namespace

// Keeps its own copy of the info, which SetData reads later, so Initialize has to come first. The
// y coordinate changes sign: a position of (10, 20) becomes (10, -20).
void TimelineCell::Initialize(const CellInfo& cellInfo) {
  info = cellInfo;
  Transform().SetAnchoredPosition({info.position.x, -info.position.y});
}

void TitleCell::SetData() {
  if (!text) return;
  // An end title puts the chapter number straight before the text: chapterId 3 with the text "X"
  // shows "3X".
  if (info.cellType == CellType::EndTitle) text->SetText(engine::Format("{0}{1}", info.chapterId, Lang(info.titleCode)));
  else text->SetText(Lang(info.titleCode));
}

void ChapterTitleCell::Initialize(const CellInfo& cellInfo) {
  TitleCell::Initialize(cellInfo);
  if (showHistoryButton && showHistoryButton->text) showHistoryButton->text->SetText(Lang(global::Define::PRE_HISTORY));
}

void ChapterTitleCell::SetData() {
  const bool open = info.IsRouteCleared();
  if (showHistoryButton) {
    showHistoryButton->SetInteractable(open);
    showHistoryButton->Owner()->SetActive(open && info.chapterId != 7);
  }
  if (text) text->SetText(open ? Lang(info.chapterCode) : Lang(info.chapterCode) + "\n???");
}

// Replaces the chapter title's version without calling it, so the button is not hidden here: a
// closed cell shows defaultSprite and cannot be pressed.
void HistoryCell::SetData() {
  const bool open = info.IsRouteCleared();
  if (showHistoryButton) showHistoryButton->SetInteractable(open);
  ShowSprite(showHistoryButton, open ? info.sprite : defaultSprite);
}

void CheckpointCell::Initialize(const CellInfo& cellInfo) {
  TimelineCell::Initialize(cellInfo);
  // Guarded so that a repeated Initialize does not make one tap ask twice.
  if (button && !bound_) {
    button->AddOnClick([this] { TransitToCheckpoint(); });
    bound_ = true;
  }
}

void CheckpointCell::SetData() {
  const bool open = info.IsRouteCleared();
  // A closed cell passes an empty name, which turns its picture off.
  ShowSprite(button, open ? info.sprite : std::string());
  if (button) button->SetInteractable(open);
}

// The lock is not tested here; it is SetData that makes the button of a closed cell unresponsive.
// For this kind of cell chapterId holds the chat id to restart at, hence its use as resetId.
void CheckpointCell::TransitToCheckpoint() {
  ui::RestartPlan plan;
  plan.resetId = info.chapterId;
  // The same question as the route's checkpoint items, in the player's language.
  ui::CheckpointRestart::Ask(Lang(global::TextId(global::Shown::CheckpointQuestion)), std::move(plan));
}

void TitleCell::DeclareFields(engine::FieldTable<TitleCell>& t) { t.Field("text", &TitleCell::text); }
// Inherit brings in the base class's fields, so "text" need not be listed again; HistoryCell
// builds on this one in the same way.
void ChapterTitleCell::DeclareFields(engine::FieldTable<ChapterTitleCell>& t) {
  t.Inherit<TitleCell>().Field("showHistoryButton", &ChapterTitleCell::showHistoryButton);
}
void HistoryCell::DeclareFields(engine::FieldTable<HistoryCell>& t) {
  t.Inherit<ChapterTitleCell>().Field("defaultSprite", &HistoryCell::defaultSprite);
}
void CheckpointCell::DeclareFields(engine::FieldTable<CheckpointCell>& t) { t.Field("button", &CheckpointCell::button); }

}  // namespace vask::UIExtension::TimelineUIComponentExtension
