#pragma once
// The loaded story: one insertion-ordered dictionary per table, keyed by the row's num, alive for the life of
// the process. Only the two chapter registries are replaced, by ClearChatDataTables().
#include <memory>

#include "data/RowDictionary.h"
#include "data/rows/Achievement.h"
#include "data/rows/Character.h"
#include "data/rows/ChatData.h"
#include "data/rows/ChatLanguage.h"
#include "data/rows/Checkpoint.h"
#include "data/rows/Credit.h"
#include "data/rows/End.h"
#include "data/rows/Events.h"
#include "data/rows/History.h"
#include "data/rows/Information.h"
#include "data/rows/Language.h"
#include "data/rows/Notification.h"
#include "data/rows/Prologue.h"
#include "data/rows/Route.h"
#include "data/rows/SettingValue.h"
#include "data/rows/SourceList.h"
#include "data/rows/Timeline.h"

class Table {
 public:
  static RowDictionary<::Achievement>& Achievement();
  static RowDictionary<::Character>& Character();
  static RowDictionary<::ChatData>& ChatData();
  static RowDictionary<::ChatLanguage>& ChatLanguage();
  static RowDictionary<::Checkpoint>& Checkpoint();
  static RowDictionary<::Credit>& Credit();
  static RowDictionary<::End>& End();
  static RowDictionary<::Events>& Events();
  static RowDictionary<::History>& History();
  static RowDictionary<::Information>& Information();
  static RowDictionary<::Language>& Language();
  static RowDictionary<::Notification>& Notification();
  static RowDictionary<::Prologue>& Prologue();
  static RowDictionary<::Route>& Route();
  static RowDictionary<::SettingValue>& SettingValue();
  static RowDictionary<::SourceList>& SourceList();
  static RowDictionary<::Timeline>& Timeline();

  // Replaces the two chapter registries with new empty ones.
  static void ClearChatDataTables();
  // Every registry empty again (each test starts from nothing).
  static void ResetForTests();

  struct State;

 private:
  static State& S();
};
