/*
 * Runs the ending as a chain of fades: Show lays out the credits text, StartCredits scrolls it,
 * and ShowList replaces it with the list of endings. Each stage is started by the callback of the
 * fade or tween before it, so contents are swapped between a fade-out and the next fade-in. The
 * buttons of the list leave this chain by resetting the progress held in DataManager and then
 * handing over to ChatUIComponent::ResetChatDataPoc behind one more fade-out. Initialize has to
 * run first, because it loads the picture that ShowList gives to endings not yet reached.
 */
#include "chat/outcome/EndingCreditUIComponent.h"

#include <array>
#include <string_view>

#include "chat/ChatUIComponent.h"
#include "chat/outcome/OutcomeCardUIComponent.h"
#include "chat/popovers/StorySprite.h"
#include "config/Define.h"
#include "config/Setting.h"
#include "data/DataBaseManager.h"
#include "data/rows/Checkpoint.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "shell/kit/InterfaceLabel.h"
#include "chat/ChatHost.h"
#include "state/DataManager.h"
#include "state/ProgressStep.h"
#include "text/StringTable.h"

namespace vask::ui {

using global::Define;
using util::DataManager;

namespace {

// Without a database the credits are empty; the roll still takes its full time and the list
// follows as usual.
std::string CreditText() {
  DataBaseManager* database = DataBaseManager::Ins();
  return database ? database->LoadCreditTextFromDB() : std::string();
}

}  // namespace

void EndingCreditUIComponent::Initialize() {
  Transform().SetAnchoredPosition({0, 0});
  defaultContentSprite = StorySpriteByName(std::string(Define::ENDING_LOCK_IMG));
  // The main line and the buttons' labels are the interface texts the template names.
  ShowInterfaceLabels(Owner());
  BindButtons();
  // A roll still running from an earlier showing would end by fading over to the list on its own.
  scroll_.Kill();
  Owner()->SetActive(false);
}

// Called from Initialize and again from Show. Each AddOnClick adds a handler, so without the flag
// one tap would restart the game twice. The flag is set even when a button is null.
void EndingCreditUIComponent::BindButtons() {
  if (buttonsBound_) return;
  buttonsBound_ = true;
  if (restartButton) restartButton->AddOnClick([this] { RestartFromBeginning(); });
  const std::array<engine::Button*, 3> checkpoints{checkpoint1_btn, checkpoint2_btn, checkpoint3_btn};
  // The index is captured by value because the loop variable is gone when the tap comes. Index 0
  // belongs to checkpoint1_btn and to the settings key ending in _1.
  for (int i = 0; i < 3; ++i)
    if (checkpoints[i]) checkpoints[i]->AddOnClick([this, i] { GoToEndingRoute(i); });
}

void EndingCreditUIComponent::Show() {
  BindButtons();
  OutcomeCardUIComponent::FadeOut(FadeSeconds, [this] {
    Owner()->SetActive(true);
    if (developerListText) {
      developerListText->SetText(CreditText());
      // The text starts and ends one screen away, so the roll comes in from below and leaves at the top.
      const float screen = Transform().Size().y;
      // The height is measured at the real width the text wraps at, while the width part of the
      // size delta is handed back unchanged, so only the height changes. With a screen 1920 high
      // and a text 3000 high the box becomes 3000 + 2 * 1920 = 6840.
      const float width = developerListText->Transform().Size().x;
      developerListText->Transform().SetSizeDelta(
          {developerListText->Transform().SizeDelta().x, developerListText->PreferredHeight(width) + 2 * screen});
    }
    // The list may still be active from an earlier showing and must not appear behind the roll.
    if (endListRectTransform) endListRectTransform->SetActive(false);
    media::SoundManager::Music_Play(std::string(Define::ENDING_BGM));
    StartCredits();
  });
}

void EndingCreditUIComponent::StartCredits() {
  if (scrollRect) scrollRect->Owner()->SetActive(true);
  // 1 is the start of the text and 0 its end. It is set before the fade-in because the tween
  // starts only afterwards; a second showing would otherwise fade in on the end of the credits.
  if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1);
  OutcomeCardUIComponent::FadeIn(FadeSeconds, [this] {
    engine::ScrollRect* area = scrollRect;
    // creditAutoScrollSpeed is the duration in seconds, not a speed: at 30 the position is 0.5
    // after 15 seconds, and a longer text simply rolls faster.
    scroll_ = engine::Tweens::To(this, 1.0f, 0.0f, creditAutoScrollSpeed, [area](float v) {
                if (area) area->SetVerticalNormalizedPosition(v);
              })
                  .SetEase(engine::Ease::Linear)
                  .OnComplete([this] {
                    // Recorded when the roll reaches its end, before the list opens; a roll cut
                    // short does not set it.
                    DataManager::SetDidEndCreditDisplayed(true);
                    OutcomeCardUIComponent::FadeOut(FadeSeconds, [this] { ShowList(); });
                  });
  });
}

// Runs between the two fades. The history is read anew at each call, so an ending reached since
// the last showing appears unlocked.
void EndingCreditUIComponent::ShowList() {
  if (scrollRect) scrollRect->Owner()->SetActive(false);
  if (endListRectTransform) endListRectTransform->SetActive(true);
  for (EndInfo* entry : info) {
    if (!entry) continue;
    const bool reached = DataManager::GetHistoryState(entry->routeId);
    // Picture and lock are set both ways, so an entry never keeps the look of an earlier call:
    // reached gives its own sprite and no lock, not reached gives the default sprite under the
    // lock.
    if (entry->target) entry->target->SetSprite(reached ? entry->sprite : defaultContentSprite);
    if (entry->lock_target) entry->lock_target->SetActive(!reached);
  }
  OutcomeCardUIComponent::FadeIn(FadeSeconds, nullptr);
}

// Also false while a parent is hidden, even if the list object itself is switched on.
bool EndingCreditUIComponent::ListShown() const {
  return endListRectTransform && endListRectTransform->ActiveInHierarchy();
}

void EndingCreditUIComponent::RestartFromBeginning() {
  media::SoundManager::Music_Stop(1.0f);
  DataManager::ResetEventLog();
  DataManager::ResetCharactersStat();
  // The lambda captures nothing, so the restart does not depend on this component still existing
  // when the fade ends.
  OutcomeCardUIComponent::FadeOut(FadeSeconds, [] { ChatUIComponent::ResetChatDataPoc(Define::DefaultChatDataID); });
}

// Goes from button index to settings key to checkpoint id to row: index 1 reads the key ending in
// _2 and looks up the id found there. An index outside 0..2 or an unknown id ends at the warning,
// before any progress has been reset.
void EndingCreditUIComponent::GoToEndingRoute(int index) {
  static constexpr std::array<std::string_view, 3> keys{
      CoreSystem::Setting::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1,
      CoreSystem::Setting::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_2,
      CoreSystem::Setting::ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_3};
  const ::Checkpoint* checkpoint = nullptr;
  if (index >= 0 && index < 3) {
    const int id = CoreSystem::Setting::Instance().ToInt(keys[index]);
    if (DataBaseManager* database = DataBaseManager::Ins()) checkpoint = database->GetCheckpoint(id);
    else checkpoint = Table::Checkpoint().Find(id);
  }
  if (!checkpoint) {
    engine::LogWarning("Checkpoint is null");
    return;
  }
  ResetAndGotoCheckpoint(*checkpoint);
}

// Rebuilds the saved state as the checkpoint describes it, then reloads the chat from there. Input
// and the chat's routines are stopped first, so that neither can move the story on while its state
// is being replaced.
void EndingCreditUIComponent::ResetAndGotoCheckpoint(const ::Checkpoint& checkpoint) {
  chat::GameScreenHost* game = chat::GameScreen();
  if (game) game->SetInteractable(false);
  if (ChatUIComponent* chat = engine::Scene::FindObjectOfType<ChatUIComponent>(true)) chat->StopAllRoutines();
  media::SoundManager::Music_Stop(1.0f);
  DataManager::SetBackgroundMusicHistory("");
  // This is the id the last line reads back when the fade ends, so it has to stay unchanged until
  // then.
  DataManager::SetId(checkpoint.resetID);
  DataManager::ResetCharactersStat();
  const std::array<std::pair<int, int>, 8> stats{{{checkpoint.char1, checkpoint.stat1},
                                                  {checkpoint.char2, checkpoint.stat2},
                                                  {checkpoint.char3, checkpoint.stat3},
                                                  {checkpoint.char4, checkpoint.stat4},
                                                  {checkpoint.char5, checkpoint.stat5},
                                                  {checkpoint.char6, checkpoint.stat6},
                                                  {checkpoint.char7, checkpoint.stat7},
                                                  {checkpoint.char8, checkpoint.stat8}}};
  // Must follow ResetCharactersStat, which would wipe these values.
  for (const auto& [character, stat] : stats) DataManager::SetCharacterStat(character, stat);
  // One step: the ending's rows stay on screen through the fade, and a keyed write now would put them
  // beside the checkpoint's position; a crash mid-way must leave either the old state or the new one.
  vask::util::ProgressStep step;
  step.ResetEvents();
  for (uint32_t event : checkpoint.events) step.SetEvent(static_cast<int>(event));
  step.Position().EmptyTranscript();
  step.CommitAndBackup();
  // The ending's rows are still on screen during the fade; an automatic save now could write them
  // over the checkpoint just committed.
  if (game) game->SetAutoSaveEnabled(false);
  OutcomeCardUIComponent::FadeOut(FadeSeconds, [] { ChatUIComponent::ResetChatDataPoc(DataManager::Id()); });
}

void EndInfo::DeclareFields(engine::FieldTable<EndInfo>& t) {
  t.Field("target", &EndInfo::target)
      .Field("routeId", &EndInfo::routeId)
      .Field("sprite", &EndInfo::sprite)
      .Field("lock_target", &EndInfo::lock_target);
}

// Ties each name to a member so that the layout can fill it. The tween and the bound flag are
// run-time state and stay out.
void EndingCreditUIComponent::DeclareFields(engine::FieldTable<EndingCreditUIComponent>& t) {
  t.Field("scrollRect", &EndingCreditUIComponent::scrollRect)
      .Field("developerListText", &EndingCreditUIComponent::developerListText)
      .Field("endListRectTransform", &EndingCreditUIComponent::endListRectTransform)
      .Field("restartButton", &EndingCreditUIComponent::restartButton)
      .Field("checkpoint1_btn", &EndingCreditUIComponent::checkpoint1_btn)
      .Field("checkpoint2_btn", &EndingCreditUIComponent::checkpoint2_btn)
      .Field("checkpoint3_btn", &EndingCreditUIComponent::checkpoint3_btn)
      .Field("m_MainText", &EndingCreditUIComponent::m_MainText)
      .Field("info", &EndingCreditUIComponent::info)
      .Field("defaultContentSprite", &EndingCreditUIComponent::defaultContentSprite);
}

}  // namespace vask::ui
