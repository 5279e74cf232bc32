/*
 * Turns a checkpoint row into a restart plan, asks the player and replaces the running progress
 * with the plan's state. Ask keeps the plan in the popup's yes handler, and Run carries it out:
 * stop the story, rewrite DataManager's state, commit the save, then fade and hand the id to the
 * host. Ask and Run share the running flag, which stays set through the fade, so a second restart
 * is refused until the final callback clears it. The host may be null; the state and save steps
 * still run without it.
 */
#include "timeline/CheckpointRestart.h"

#include <memory>

#include "config/Define.h"
#include "data/rows/Checkpoint.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "media/SoundManager.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "shell/kit/TransitionComponent.h"
#include "state/DataManager.h"
#include "state/ProgressStep.h"
#include "state/SaveKeys.h"
#include "text/StringTable.h"
#include "timeline/TimelineHost.h"

namespace vask::ui {

using util::DataManager;

namespace {

TimelineHost*& Host() {
  static TimelineHost* host = nullptr;
  return host;
}

bool& RunningFlag() {
  static bool running = false;
  return running;
}

}  // namespace

void SetTimelineHost(TimelineHost* host) { Host() = host; }
TimelineHost* GetTimelineHost() { return Host(); }

RestartPlan PlanOf(const ::Checkpoint& row) {
  RestartPlan plan;
  plan.resetId = row.resetID;
  plan.stats = {{row.char1, row.stat1}, {row.char2, row.stat2}, {row.char3, row.stat3}, {row.char4, row.stat4},
                {row.char5, row.stat5}, {row.char6, row.stat6}, {row.char7, row.stat7}, {row.char8, row.stat8}};
  for (auto id : row.events) plan.events.push_back(static_cast<int>(id));
  for (auto id : row.charaterDisable) plan.disabledCharacters.push_back(static_cast<int>(id));
  for (auto id : row.historyDisable) plan.disabledHistory.push_back(static_cast<int>(id));
  return plan;
}

bool CheckpointRestart::Running() { return RunningFlag(); }
void CheckpointRestart::ResetForTests() { RunningFlag() = false; }

void CheckpointRestart::Ask(const std::string& question, RestartPlan plan) {
  TimelineHost* host = Host();
  if ((host && !host->Interactable()) || RunningFlag()) return;
  auto* popups = UIExtension::PopupMessageUtility::Get();
  if (!popups) {
    engine::LogError("CheckpointRestart: no popup layer to ask with");
    return;
  }
  UIExtension::PopupMessage* popup = popups->CreateMessage(UIExtension::PopupMessageUtility::MessageType::TwoButton);
  if (!popup) return;
  // The popup goes back to a pool and may be reused: its answer counts only while this showing lasts.
  auto shown = std::make_shared<bool>(true);
  Manager::StringTable texts;
  popup->SetupElement(
      question, texts.Lang(global::TextId(global::Shown::Yes)).content,
      [popup, shown, plan = std::move(plan)] {
        if (!*shown) return;
        popup->Dispose();
        Run(plan);
      },
      texts.Lang(global::TextId(global::Shown::No)).content, [popup, shown] { if (*shown) popup->Dispose(); },
      [shown] { *shown = false; });
}

bool CheckpointRestart::Run(const RestartPlan& plan) {
  if (RunningFlag()) return false;
  // Set before the other steps so that a call arriving during them is refused by the check above.
  RunningFlag() = true;
  TimelineHost* host = Host();
  if (host) {
    host->SetInteractable(false);
    host->StopChatRoutines();
  }
  media::SoundManager::Music_Stop(1.0f);
  DataManager::SetId(plan.resetId);
  // The reset comes first because the plan's stats and locks are written on top of it.
  DataManager::ResetCharactersStat();
  for (const auto& [index, stat] : plan.stats) DataManager::SetCharacterStat(index, stat);
  for (int index : plan.disabledCharacters) DataManager::SetCharacterLock(index);
  // Position, characters, the empty transcript, no music history, the flags and the disabled history land
  // in one durable step over both save files; the backups rotate once after it.
  util::ProgressStep step;
  // The events are reset before the plan's are set, so flags of the abandoned run do not carry
  // over.
  step.ResetEvents();
  for (int event : plan.events) step.SetEvent(event);
  for (int history : plan.disabledHistory)
    step.Collections().SaveBool(engine::Format(util::SaveKeys::HISTORY_DISABLE_STATE, history), true);
  step.AutoSave().SaveString(util::SaveKeys::BACKGROUND_MUSIC_HISTORY, "");
  step.Position().EmptyTranscript();
  step.CommitAndBackup();
  if (host) host->SetAutoSaveEnabled(false);
  // The id is captured by value, while the host is fetched again when the fade ends, because the
  // one held here may have been replaced or cleared by then.
  const int id = DataManager::Id();
  auto restart = [id] {
    RunningFlag() = false;
    if (TimelineHost* h = Host()) h->ResetChatDataPoc(id);
  };
  if (auto* fade = util::TransitionComponent::Get()) {
    fade->FadeOut(0, 1.0f, restart);
  } else {
    // Without a transition component the restart happens inside this call, so the running flag is
    // already false when Run returns true.
    restart();
  }
  return true;
}

}  // namespace vask::ui
