#pragma once
// Reads table files into Table: requests queue up and one routine works them off, one file at a time, in
// request order. Each file's asynchronous read starts when it is requested, or earlier when the requester
// knows the table is coming (ReadAhead). The routine first looks at the end of the frame it starts in (the
// frame's other requests have joined by then); when a read is still running there it looks again in the next
// frame, since a read started this frame can only complete at the frame's very end. It parses every read
// that has completed at once and polls a read still running every 0.1 s. 1.0 s after the queue empties
// (requests arriving meanwhile join the batch) it calls readComplete once. A chapter's two tables, which may
// be large, are parsed by their read's worker and only taken over by the routine (StagedRows.h).
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/FileRead.h"
#include "data/ReadJobData.h"
#include "data/StagedRows.h"
#include "data/TableParser.h"
#include "data/TableTypes.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"

class TableLoad : public engine::Component {
 public:
  std::deque<ReadJobData> jobs;
  engine::RoutineHandle working;
  // Set by the requester before it requests a batch; it stays set afterwards.
  std::function<void()> readComplete;

  // The read-only data folder followed by "/": the folder set by the app, else <executable>/../data.
  static const std::string& DATA_PATH();
  static void SetDataFolder(std::string folder);

  // Queues the table of row class T and starts the reader when none runs. Every request is queued: a table
  // requested twice is read twice.
  template <class T>
  bool Read() {
    engine::LogWarning(T::TableName());
    std::optional<ReadJobData> ahead = TakeAhead(engine::Format("{0}{1}.bytes", DATA_PATH(), T::TableName()));
    jobs.push_back(ahead ? std::move(*ahead) : MakeJob<T>());
    if (!working.Running()) working = StartRoutine(DoReadRoutine());
    return true;
  }

  // Starts reading the file of row class T now, for a Read<T>() that is to come (a zero-delay request, say):
  // that request takes this read over, as it is by then. Each read ahead serves one request.
  template <class T>
  void ReadAhead() {
    ahead_.push_back(MakeJob<T>());
  }

  // The entry point of a table by its name; empty when no table has that name.
  static std::function<bool(TableLoad&)> FindEntryPoint(std::string_view name);
  // The loader knows chapter `chapter`'s script and text tables and the data folder holds both files.
  static bool HasChapterTables(int chapter);

  // Replaces Table::ChatData and Table::ChatLanguage with new empty registries.
  void ClearChatDataTables();

  bool Achievement() { return Read<::Achievement>(); }
  bool Character() { return Read<::Character>(); }
  bool Checkpoint() { return Read<::Checkpoint>(); }
  bool Credit() { return Read<::Credit>(); }
  bool End() { return Read<::End>(); }
  bool Events() { return Read<::Events>(); }
  bool History() { return Read<::History>(); }
  bool Information() { return Read<::Information>(); }
  bool LanguageKOR() { return Read<::LanguageKOR>(); }
  bool Notification() { return Read<::Notification>(); }
  bool Prologue() { return Read<::Prologue>(); }
  bool Route() { return Read<::Route>(); }
  bool SettingValue() { return Read<::SettingValue>(); }
  bool SourceList() { return Read<::SourceList>(); }
  bool Timeline() { return Read<::Timeline>(); }
  bool ChatData1() { return Read<::ChatData1>(); }
  bool ChatData2() { return Read<::ChatData2>(); }
  bool ChatData3() { return Read<::ChatData3>(); }
  bool ChatData4() { return Read<::ChatData4>(); }
  bool ChatData5() { return Read<::ChatData5>(); }
  bool ChatData6() { return Read<::ChatData6>(); }
  bool ChatData7() { return Read<::ChatData7>(); }
  bool ChatData8() { return Read<::ChatData8>(); }
  bool ChatData9() { return Read<::ChatData9>(); }
  bool ChatData10() { return Read<::ChatData10>(); }
  bool ChatData11() { return Read<::ChatData11>(); }
  bool ChatData12() { return Read<::ChatData12>(); }
  bool ChatData13() { return Read<::ChatData13>(); }
  bool ChatData14() { return Read<::ChatData14>(); }
  bool ChatData15() { return Read<::ChatData15>(); }
  bool ChatData16() { return Read<::ChatData16>(); }
  bool Chat1KOR() { return Read<::Chat1KOR>(); }
  bool Chat2KOR() { return Read<::Chat2KOR>(); }
  bool Chat3KOR() { return Read<::Chat3KOR>(); }
  bool Chat4KOR() { return Read<::Chat4KOR>(); }
  bool Chat5KOR() { return Read<::Chat5KOR>(); }
  bool Chat6KOR() { return Read<::Chat6KOR>(); }
  bool Chat7KOR() { return Read<::Chat7KOR>(); }
  bool Chat8KOR() { return Read<::Chat8KOR>(); }
  bool Chat9KOR() { return Read<::Chat9KOR>(); }
  bool Chat10KOR() { return Read<::Chat10KOR>(); }
  bool Chat11KOR() { return Read<::Chat11KOR>(); }
  bool Chat12KOR() { return Read<::Chat12KOR>(); }
  bool Chat13KOR() { return Read<::Chat13KOR>(); }
  bool Chat14KOR() { return Read<::Chat14KOR>(); }
  bool Chat15KOR() { return Read<::Chat15KOR>(); }
  bool Chat16KOR() { return Read<::Chat16KOR>(); }

 private:
  template <class T>
  static ReadJobData MakeJob() {
    std::string path = engine::Format("{0}{1}.bytes", DATA_PATH(), T::TableName());
    if constexpr (kParsedOnTheWorker<T>) {
      auto staged = std::make_shared<StagedRows<T>>();
      FileRead read = FileRead::Start(path, [staged](const std::vector<uint8_t>& bytes) { staged->Parse(bytes); });
      return ReadJobData{std::move(path), [staged](BinaryReader& reader) { staged->TakeOver(reader); }, std::move(read)};
    } else {
      FileRead read = FileRead::Start(path);
      return ReadJobData{std::move(path), [](BinaryReader& reader) { ParseRows<T>(reader); }, std::move(read)};
    }
  }
  // The first read started ahead for `path`, taken out of the ahead list.
  std::optional<ReadJobData> TakeAhead(const std::string& path);
  engine::Routine DoReadRoutine();

  std::deque<ReadJobData> ahead_;
};
