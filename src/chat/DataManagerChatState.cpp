/*
 * Forwards the reads and writes of the chat script's game state to the static DataManager, and
 * reports some of the writes to the play trace if one is installed. Each report follows its write,
 * so a trace that looks at DataManager finds the new state. Stat changes, event flags, routes
 * being set and the two kinds of reset are reported; the current id, character locks,
 * achievements, history, backgrounds and the clear count change without a report.
 */
#include "chat/DataManagerChatState.h"

#include <string>

#include "chat/PlayTrace.h"
#include "state/DataManager.h"

namespace vask::chat {

using util::DataManager;

namespace {
// The trace is looked up anew for each change, so one installed or removed during play takes
// effect at the next report. Without one, the change is dropped and the write itself still stands.
void Tell(StateChange change) {
  if (PlayTrace* trace = InstalledPlayTrace()) trace->OnChange(change);
}
// A stat command: the stat before and after it, for the trace.
template <class Change>
void StatChange(int index, Change&& change) {
  // The old value has to be read before change() runs. The new one is read back from DataManager
  // instead of being computed: with a stat of 5 and a delta of 3 the report says 5 and 8 only if 8
  // is what was stored. A write that leaves the stat as it was is still reported.
  const int before = DataManager::GetCharacterStat(index);
  change();
  Tell({StateChange::Kind::Stat, index, before, DataManager::GetCharacterStat(index)});
}
}  // namespace

int DataManagerChatState::Id() const { return DataManager::Id(); }
void DataManagerChatState::SetId(int id) { DataManager::SetId(id); }
int DataManagerChatState::GetCharacterStat(int index) const { return DataManager::GetCharacterStat(index); }
void DataManagerChatState::SetCharacterStat(int index, int value) {
  // Capturing by reference is fine because StatChange calls the lambda before it returns and does
  // not keep it.
  StatChange(index, [&] { DataManager::SetCharacterStat(index, value); });
}
void DataManagerChatState::AdjustCharacterStat(int index, int delta) {
  StatChange(index, [&] { DataManager::AdjustCharacterStat(index, delta); });
}
bool DataManagerChatState::GetCharacterActivate(int index) const { return DataManager::GetCharacterActivate(index); }
void DataManagerChatState::SetCharacterUnLock(int index) { DataManager::SetCharacterUnLock(index); }
void DataManagerChatState::SetCharacterLock(int index) { DataManager::SetCharacterLock(index); }
void DataManagerChatState::SetCharacterInfoAddList(int id) { DataManager::SetCharacterInfoAddList(id); }
void DataManagerChatState::ResetCharactersStat() {
  DataManager::ResetCharactersStat();
  // One report stands for the whole reset; it carries no index and no old or new values.
  Tell({StateChange::Kind::StatsReset});
}
bool DataManagerChatState::GetEventContains(int id) const { return DataManager::GetEventContains(id); }
void DataManagerChatState::SetEventContains(int id) {
  DataManager::SetEventContains(id);
  // Sent without checking whether the event was already set, so setting the same id twice gives
  // two reports.
  Tell({StateChange::Kind::EventSet, id});
}
void DataManagerChatState::UnsetEventContains(int id) {
  DataManager::UnsetEventContains(id);
  Tell({StateChange::Kind::EventCleared, id});
}
bool DataManagerChatState::GetAchievementState(int id) const { return DataManager::GetAchievementState(id); }
void DataManagerChatState::SetAchievementState(int id, bool value) { DataManager::SetAchievementState(id, value); }
void DataManagerChatState::SetAchievementHintState(int id, bool value) {
  DataManager::SetAchievementHintState(id, value);
}
bool DataManagerChatState::GetHistoryState(int id) const { return DataManager::GetHistoryState(id); }
void DataManagerChatState::SetHistoryState(int id, bool value) { DataManager::SetHistoryState(id, value); }
bool DataManagerChatState::GetHistoryDisableState(int id) const { return DataManager::GetHistoryDisableState(id); }
void DataManagerChatState::SetHistoryDisableState(int id, bool value) {
  DataManager::SetHistoryDisableState(id, value);
}
void DataManagerChatState::SetHistoryHintState(int id, bool value) { DataManager::SetHistoryHintState(id, value); }
bool DataManagerChatState::GetRouteState(int id) const { return DataManager::GetRouteState(id); }
void DataManagerChatState::SetRouteState(int id, bool value) {
  DataManager::SetRouteState(id, value);
  // Only turning a route on is reported; a call with false changes DataManager silently.
  if (value) Tell({StateChange::Kind::Route, id});
}
// A string_view does not convert to std::string implicitly, hence the explicit copy.
void DataManagerChatState::SetBackGroundImg(std::string_view name) { DataManager::SetBackGroundImg(std::string(name)); }
void DataManagerChatState::SetBackgroundMusicHistory(std::string_view name) {
  DataManager::SetBackgroundMusicHistory(std::string(name));
}
int DataManagerChatState::ClearCount() const { return DataManager::ClearCount(); }
void DataManagerChatState::SetClearCount(int value) { DataManager::SetClearCount(value); }
void DataManagerChatState::SaveOutcome(bool resetEvents) {
  DataManager::SaveOutcome(resetEvents);
  // Saving an outcome is reported only when it also resets the events.
  if (resetEvents) Tell({StateChange::Kind::EventsCleared});
}

}  // namespace vask::chat
