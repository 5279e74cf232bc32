#pragma once
// The loaded story: one insertion-ordered dictionary per table, keyed by the row's num, alive for the life of
// the process. Only the two chapter registries are replaced, by ClearChatDataTables().
#include <memory>
#include <type_traits>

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

  // The registry the rows of table class T go to (nullptr for a class that registers nowhere).
  template <class T>
  static auto* RegistryOf() {
    if constexpr (std::is_base_of_v<::ChatData, T>) return &ChatData();
    else if constexpr (std::is_base_of_v<::ChatLanguage, T>) return &ChatLanguage();
    else if constexpr (std::is_base_of_v<::Language, T>) return &Language();
    else if constexpr (std::is_same_v<T, ::Achievement>) return &Achievement();
    else if constexpr (std::is_same_v<T, ::Character>) return &Character();
    else if constexpr (std::is_same_v<T, ::Checkpoint>) return &Checkpoint();
    else if constexpr (std::is_same_v<T, ::Credit>) return &Credit();
    else if constexpr (std::is_same_v<T, ::End>) return &End();
    else if constexpr (std::is_same_v<T, ::Events>) return &Events();
    else if constexpr (std::is_same_v<T, ::History>) return &History();
    else if constexpr (std::is_same_v<T, ::Information>) return &Information();
    else if constexpr (std::is_same_v<T, ::Notification>) return &Notification();
    else if constexpr (std::is_same_v<T, ::Prologue>) return &Prologue();
    else if constexpr (std::is_same_v<T, ::Route>) return &Route();
    else if constexpr (std::is_same_v<T, ::SettingValue>) return &SettingValue();
    else if constexpr (std::is_same_v<T, ::SourceList>) return &SourceList();
    else if constexpr (std::is_same_v<T, ::Timeline>) return &Timeline();
    else return static_cast<RowDictionary<::Events>*>(nullptr);
  }

  // Replaces the two chapter registries with new empty ones. The replaced ones are kept until the next call,
  // so rows that a caller still holds from the chapter being left stay valid through the chapter change.
  static void ClearChatDataTables();
  // Every registry empty again (the story tool between files).
  static void ClearAll();
  // The same, for tests: each starts from nothing.
  static void ResetForTests() { ClearAll(); }

  struct State;

 private:
  static State& S();
};
