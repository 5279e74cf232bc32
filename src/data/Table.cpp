/*
 * Owns the registries of loaded rows in one heap-allocated State, built on the first access to any
 * of them. Each accessor goes through S() to the current State and returns a reference into it.
 * Emptying the chapter pair changes contents inside that State, while ClearAll puts a new State in
 * its place, so registry references obtained earlier survive the first but dangle after the
 * second.
 */
#include "data/Table.h"

struct Table::State {
  RowDictionary<::Achievement> achievement;
  RowDictionary<::Character> character;
  RowDictionary<::ChatData> chatData;
  RowDictionary<::ChatLanguage> chatLanguage;
  RowDictionary<::Checkpoint> checkpoint;
  RowDictionary<::Credit> credit;
  RowDictionary<::End> end;
  RowDictionary<::Events> events;
  RowDictionary<::History> history;
  RowDictionary<::Information> information;
  RowDictionary<::Language> language;
  RowDictionary<::Notification> notification;
  RowDictionary<::Prologue> prologue;
  RowDictionary<::Route> route;
  RowDictionary<::SettingValue> settingValue;
  RowDictionary<::SourceList> sourceList;
  RowDictionary<::Timeline> timeline;
  RowDictionary<::ChatData> retiredChatData;
  RowDictionary<::ChatLanguage> retiredChatLanguage;
};

namespace {
std::unique_ptr<Table::State>& Holder() {
  static std::unique_ptr<Table::State> state = std::make_unique<Table::State>();
  return state;
}
}  // namespace

Table::State& Table::S() { return *Holder(); }

RowDictionary<::Achievement>& Table::Achievement() { return S().achievement; }
RowDictionary<::Character>& Table::Character() { return S().character; }
RowDictionary<::ChatData>& Table::ChatData() { return S().chatData; }
RowDictionary<::ChatLanguage>& Table::ChatLanguage() { return S().chatLanguage; }
RowDictionary<::Checkpoint>& Table::Checkpoint() { return S().checkpoint; }
RowDictionary<::Credit>& Table::Credit() { return S().credit; }
RowDictionary<::End>& Table::End() { return S().end; }
RowDictionary<::Events>& Table::Events() { return S().events; }
RowDictionary<::History>& Table::History() { return S().history; }
RowDictionary<::Information>& Table::Information() { return S().information; }
RowDictionary<::Language>& Table::Language() { return S().language; }
RowDictionary<::Notification>& Table::Notification() { return S().notification; }
RowDictionary<::Prologue>& Table::Prologue() { return S().prologue; }
RowDictionary<::Route>& Table::Route() { return S().route; }
RowDictionary<::SettingValue>& Table::SettingValue() { return S().settingValue; }
RowDictionary<::SourceList>& Table::SourceList() { return S().sourceList; }
RowDictionary<::Timeline>& Table::Timeline() { return S().timeline; }

void Table::ClearChatDataTables() {
  // Overwriting the retired pair ends the stay of what the previous call put there: chapter 1's
  // rows outlive the change to chapter 2, not the one to 3.
  S().retiredChatData = std::move(S().chatData);
  S().retiredChatLanguage = std::move(S().chatLanguage);
  // A moved-from registry need not be empty, and StagedRows::TakeOver moves its parsed rows only
  // into an empty one.
  S().chatData = RowDictionary<::ChatData>();
  S().chatLanguage = RowDictionary<::ChatLanguage>();
}

// The retired chapter rows go too, so no row pointer may be kept across this call.
void Table::ClearAll() { Holder() = std::make_unique<State>(); }
