/*
 * Shows the current chapter's rows as a scrollable graph and keeps the played row marked. Toggle
 * closes the screen or clears closedByPlayer_; the building happens in Update, which polls the
 * chapter, the row and the host. Open creates its objects under screen_, and Remove destroys that
 * root and clears the pointers. closedByPlayer_ separates a close by the player, which lasts until
 * Toggle, from a removal on a chapter change, after which Update builds the graph anew.
 */
#include "timeline/StoryGraphScreen.h"

#include "data/Table.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "state/DataManager.h"
#include "text/StringTable.h"
#include "timeline/TimelineHost.h"
#include "timeline/graph/TimelineUIComponent3.h"
#include "timeline/graph/TimelineView.h"

namespace vask::ui {

using util::DataManager;

namespace {

constexpr float kTop = 150;      // under the title bar
constexpr float kScale = 0.7f;  // the cards at 70 % so that three columns fit the width

engine::GameObject* Stretch(engine::GameObject* o) {
  o->Transform().SetAnchors({0, 0}, {1, 1});
  o->Transform().SetSizeDelta({0, 0});
  return o;
}

// Both tables of the chapter are in (the texts come after the script rows).
bool ChapterLoaded(int chapter) {
  // One row id stands for the whole chapter in both tables: chapter 3 gives 30000100.
  const int first = chapter * 10000000 + 100;
  return Table::ChatData().Find(first) != nullptr && Table::ChatLanguage().Find(first) != nullptr;
}

}  // namespace

StoryGraphScreen* StoryGraphScreen::Find() { return engine::Scene::FindObjectOfType<StoryGraphScreen>(true); }

void StoryGraphScreen::Toggle() {
  StoryGraphScreen* screen = Find();
  if (screen && screen->IsOpen()) {
    screen->Close();
    return;
  }
  if (!screen) screen = engine::GameObject::Create("StoryGraph")->AddComponent<StoryGraphScreen>();
  screen->closedByPlayer_ = false;  // opens on its next frame, once play runs
}

void StoryGraphScreen::Update() {
  const int chapter = DataManager::Chapter(), row = DataManager::Id();
  TimelineHost* host = GetTimelineHost();
  const bool playing = (!host || host->RoutePopUI()) && ChapterLoaded(chapter);
  // Runs before the open check, so a chapter change removes the old graph and, if the new rows are
  // loaded, builds the next one in the same frame; otherwise a later frame does it.
  if (screen_ && graph_ && graph_->ShownChapter() != chapter) Remove();
  if (!screen_ && !closedByPlayer_ && playing) Open(chapter, row);
  // Open stores the row it was given in markedRow_, so a freshly built graph is not marked a
  // second time here.
  if (graph_ && row != markedRow_) {
    graph_->MarkRow(row);
    markedRow_ = row;
  }
}

void StoryGraphScreen::Open(int chapter, int row) {
  screen_ = Stretch(engine::GameObject::Create("StoryGraphScreen", Owner()));
  screen_->AddComponent<engine::Image>()->SetColor({0x12 / 255.0f, 0x18 / 255.0f, 0x29 / 255.0f, 0.97f});

  auto* scroll = engine::GameObject::Create("Scroll", screen_);
  scroll->Transform().SetAnchors({0, 0}, {1, 1});
  scroll->Transform().SetPivot({0, 0});
  scroll->Transform().SetAnchoredPosition({0, kTop});
  // The height is the parent's minus kTop, matching the offset above: in a parent 1920 high the
  // area starts at 150 and is 1770 high.
  scroll->Transform().SetSizeDelta({0, -kTop});
  scroll->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0});
  scroll->AddComponent<engine::Mask>();
  auto* graphObject = engine::GameObject::Create("Graph", scroll);
  graphObject->Transform().SetAnchors({0, 0}, {0, 0});
  graphObject->Transform().SetPivot({0, 0});
  graphObject->Transform().SetLocalScale({kScale, kScale});
  auto* rect = scroll->AddComponent<engine::ScrollRect>();
  rect->SetContent(graphObject);
  rect->SetHorizontal(true);
  rect->SetVertical(true);

  auto* view = graphObject->AddComponent<Timeline3::TimelineView>();
  graph_ = screen_->AddComponent<TimelineUIComponent3>();
  graph_->m_Timelineview = view;
  // The row is checked first because ChatLang answers a missing id with a placeholder sentence,
  // which would otherwise be handed to the graph as its text.
  graph_->ShowChapter(chapter, row, [](int id) {
    return Table::ChatLanguage().Find(id) ? Manager::StringTable().ChatLang(id).content : std::string();
  });
  markedRow_ = row;

  auto* title = engine::GameObject::Create("Title", screen_);
  title->Transform().SetAnchors({0, 0}, {1, 0});
  title->Transform().SetPivot({0, 0});
  title->Transform().SetSizeDelta({-200, kTop});
  title->Transform().SetAnchoredPosition({40, 0});
  auto* text = title->AddComponent<engine::Text>();
  text->SetFontName("NotoSansKR-Medium");
  text->SetFontSize(40);
  text->SetAlignment(engine::TextAnchor::MiddleLeft);
  text->SetText("Chapter " + std::to_string(chapter) + " - row graph (developer)");
  text->SetRaycastTarget(false);

  auto* close = engine::GameObject::Create("Close", screen_);
  close->Transform().SetAnchors({1, 0}, {1, 0});
  close->Transform().SetPivot({1, 0});
  // Offset 25 plus height 100 leaves 25 of the 150 units of kTop, which centres the button in the
  // title bar.
  close->Transform().SetAnchoredPosition({-30, 25});
  close->Transform().SetSizeDelta({140, 100});
  close->AddComponent<engine::Image>()->SetColor({0x2E / 255.0f, 0x3A / 255.0f, 0x63 / 255.0f, 1});
  auto* label = engine::GameObject::Create("Label", close);
  Stretch(label);
  auto* closeText = label->AddComponent<engine::Text>();
  closeText->SetFontName("NotoSansKR-Medium");
  closeText->SetFontSize(34);
  closeText->SetAlignment(engine::TextAnchor::MiddleCenter);
  closeText->SetText("Close");
  closeText->SetRaycastTarget(false);
  close->AddComponent<engine::Button>()->AddOnClick([this] { Close(); });
}

void StoryGraphScreen::Close() {
  Remove();
  closedByPlayer_ = true;
}

void StoryGraphScreen::Remove() {
  // graph_ is a component on screen_ and goes with it, so both pointers must be cleared together;
  // IsOpen and Update rely on them.
  if (screen_) engine::Destroy(screen_);
  screen_ = nullptr;
  graph_ = nullptr;
  markedRow_ = 0;
}

}  // namespace vask::ui
