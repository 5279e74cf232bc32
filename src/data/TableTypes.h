#pragma once
// Every row class that has a table file, for code that handles all tables alike (the loader's entry points
// by name, the content tool, the fuzz target):
//
//   ForEachTableType([]<class T>() { ... T::TableName() ... ParseRows<T>(reader) ... });
#include "data/rows/Achievement.h"
#include "data/rows/Character.h"
#include "data/rows/Chat1KOR.h"
#include "data/rows/ChatDataChapter.h"
#include "data/rows/Checkpoint.h"
#include "data/rows/Credit.h"
#include "data/rows/End.h"
#include "data/rows/Events.h"
#include "data/rows/History.h"
#include "data/rows/Information.h"
#include "data/rows/LanguageKOR.h"
#include "data/rows/Notification.h"
#include "data/rows/Prologue.h"
#include "data/rows/Route.h"
#include "data/rows/SettingValue.h"
#include "data/rows/SourceList.h"
#include "data/rows/Timeline.h"

template <class... T>
struct TableTypeList {
  template <class F>
  static void ForEach(F&& f) {
    (f.template operator()<T>(), ...);
  }
};

// The 15 shared tables in the order of the common batch.
using CommonTableTypes =
    TableTypeList<Achievement, Character, Checkpoint, Credit, End, Events, History, Information, LanguageKOR,
                  Notification, Prologue, Route, SettingValue, SourceList, Timeline>;
using ChatDataTableTypes =
    TableTypeList<ChatData1, ChatData2, ChatData3, ChatData4, ChatData5, ChatData6, ChatData7, ChatData8,
                  ChatData9, ChatData10, ChatData11, ChatData12, ChatData13, ChatData14, ChatData15, ChatData16,
                  ChatData99>;
using ChatTextTableTypes =
    TableTypeList<Chat1KOR, Chat2KOR, Chat3KOR, Chat4KOR, Chat5KOR, Chat6KOR, Chat7KOR, Chat8KOR, Chat9KOR,
                  Chat10KOR, Chat11KOR, Chat12KOR, Chat13KOR, Chat14KOR, Chat15KOR, Chat16KOR, Chat99KOR>;

template <class F>
void ForEachTableType(F&& f) {
  CommonTableTypes::ForEach(f);
  ChatDataTableTypes::ForEach(f);
  ChatTextTableTypes::ForEach(f);
}
