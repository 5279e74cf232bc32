#pragma once
// A whole story in memory: every table's rows in file order, each with the place it came from (a source
// file and line, or a table file and row number), so that the compiler, the decompiler and lint share one
// model.
#include <map>
#include <string>
#include <vector>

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

namespace story {

struct Where {
  std::string file;
  int line = 0;  // source line, or row number (from 1) in a table file
};

template <class Row>
struct Sheet {
  using RowType = Row;
  Sheet() = default;
  explicit Sheet(std::string tableName) : name(std::move(tableName)) {}

  std::string name;  // the table's name, e.g. "Achievement", "ChatData3", "Chat3KOR"
  std::vector<Row> rows;
  std::vector<Where> where;  // parallel to rows

  void Add(Row row, Where at) {
    rows.push_back(std::move(row));
    where.push_back(std::move(at));
  }
};

struct Chapter {
  int number = 0;
  Sheet<ChatData> script;
  Sheet<ChatLanguage> texts;
};

constexpr int kChapterDigit = 10000000;  // a chat id's chapter is the id divided by this
constexpr int kFirstChapter = 1;
constexpr int kLastChapter = 16;
// The developer chapter beside the story's (the generator's sample chapter).
constexpr int kDeveloperChapter = 99;
constexpr bool IsChapterNumber(int n) { return (n >= kFirstChapter && n <= kLastChapter) || n == kDeveloperChapter; }

struct Story {
  Sheet<Achievement> achievement{"Achievement"};
  Sheet<Character> character{"Character"};
  Sheet<Checkpoint> checkpoint{"Checkpoint"};
  Sheet<Credit> credit{"Credit"};
  Sheet<End> end{"End"};
  Sheet<Events> events{"Events"};
  Sheet<History> history{"History"};
  Sheet<Information> information{"Information"};
  Sheet<Language> language{"LanguageKOR"};
  Sheet<Notification> notification{"Notification"};
  Sheet<Prologue> prologue{"Prologue"};
  Sheet<Route> route{"Route"};
  Sheet<SettingValue> settingValue{"SettingValue"};
  Sheet<SourceList> sourceList{"SourceList"};
  Sheet<Timeline> timeline{"Timeline"};
  std::map<int, Chapter> chapters;  // by chapter number

  // Calls f(sheet) for each of the 15 shared tables, in the loader's request order.
  template <class F>
  void ForEachShared(F&& f) {
    f(achievement); f(character); f(checkpoint); f(credit); f(end); f(events); f(history); f(information);
    f(language); f(notification); f(prologue); f(route); f(settingValue); f(sourceList); f(timeline);
  }
  template <class F>
  void ForEachShared(F&& f) const {
    const_cast<Story*>(this)->ForEachShared([&](const auto& sheet) { f(sheet); });
  }
};

}  // namespace story
