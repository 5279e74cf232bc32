/*
 * Carries out the developer overlay's reads and edits by calling the data tables and DataManager
 * directly, and keeps almost no state of its own. The exceptions are the jump handler, held in a
 * function-local static, and the line buffer inside each LogTail. A jump is checked here first and
 * then passed to the installed handler, so SetJumpHandler has to run before JumpTo can succeed.
 * Reads build fresh copies on each call, so a caller may edit the game's state while walking a
 * result.
 */
#include "devtools/DebugActions.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "config/Define.h"
#include "data/Table.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace devtools {

namespace {
using vask::util::DataManager;

// The static is built on first use, so installing a handler does not depend on the order in which
// globals are initialised. It starts empty, which JumpTo tests for.
std::function<void(int)>& JumpHandler() {
  static std::function<void(int)> handler;
  return handler;
}

template <class Rows>
std::vector<int> KeysOf(const Rows& rows) {
  std::vector<int> keys;
  for (const auto& row : rows) keys.push_back(row.NUM());
  return keys;
}
}  // namespace

std::vector<CharacterRow> DebugActions::Characters() {
  std::vector<CharacterRow> rows;
  int index = 0;
  for (const auto& character : Table::Character()) {
    CharacterRow row;
    // DataManager is asked by position in the table, not by the row's num, so index has to advance
    // once for each row.
    row.index = index;
    row.name = Manager::StringTable().Lang(character.nameCode).content;
    // A name with no text falls back to the row's key: num 7 shows as "#7".
    if (row.name.empty()) row.name = "#" + std::to_string(character.num);
    row.stat = DataManager::GetCharacterStat(index);
    row.unlocked = DataManager::GetCharacterActivate(index);
    rows.push_back(std::move(row));
    ++index;
  }
  return rows;
}

void DebugActions::SetStat(int index, int value) {
  engine::LogInfo(engine::Format("Debug: character {0} stat = {1}", index, value));
  DataManager::SetCharacterStat(index, value);
  // Stats live with the position, which play saves at its save points: the edit is one.
  DataManager::TryToSaveUserGameData();
}

void DebugActions::SetUnlocked(int index, bool unlocked) {
  if (unlocked)
    DataManager::SetCharacterUnLock(index);
  else
    DataManager::SetCharacterLock(index);
  // Both branches meet here, so locking is saved just as unlocking is.
  DataManager::TryToSaveUserGameData();
}

std::vector<int> DebugActions::EventIds() { return KeysOf(Table::Events()); }
bool DebugActions::Event(int id) { return DataManager::GetEventContains(id); }
void DebugActions::SetEvent(int id, bool on) {
  if (on)
    DataManager::SetEventContains(id);
  else
    DataManager::UnsetEventContains(id);
}

const std::vector<CollectionKind>& DebugActions::Collections() {
  static const std::vector<CollectionKind> kinds = {
      {"Achievements", [] { return KeysOf(Table::Achievement()); }, &DataManager::GetAchievementState,
       &DataManager::SetAchievementState},
      {"History", [] { return KeysOf(Table::History()); }, &DataManager::GetHistoryState, &DataManager::SetHistoryState},
      {"Routes", [] { return KeysOf(Table::Route()); }, &DataManager::GetRouteState, &DataManager::SetRouteState},
  };
  return kinds;
}

int DebugActions::Tickets() { return DataManager::GetTicketAmount(); }
void DebugActions::AdjustTickets(int amount) { DataManager::AdjustTicketAmount(amount); }

bool DebugActions::JumpTo(int chatId) {
  const int digit = vask::global::Define::CHAPTER_DIGIT_VAR;
  // Chapter starts pass without a table lookup, since ChatData may hold another chapter's rows.
  // JumpToChapter(3) asks for 3 * CHAPTER_DIGIT_VAR + 100, which leaves the remainder 100 and is
  // let through.
  const bool chapterStart = chatId > 0 && chatId % digit == 100;
  if (!JumpHandler() || (!chapterStart && !Table::ChatData().ContainsKey(chatId))) {
    engine::LogWarning(engine::Format("Debug: no row {0} to jump to", chatId));
    return false;
  }
  engine::LogInfo(engine::Format("Debug: jump to {0}", chatId));
  JumpHandler()(chatId);
  return true;
}

bool DebugActions::JumpToChapter(int chapter) {
  // The check on chapter comes first, so zero and negative numbers return false without a log
  // line.
  return chapter > 0 && JumpTo(chapter * vask::global::Define::CHAPTER_DIGIT_VAR + 100);
}

void DebugActions::SetJumpHandler(std::function<void(int)> handler) { JumpHandler() = std::move(handler); }

std::vector<std::string> DebugActions::CurrentRow() {
  const int id = DataManager::Id();
  std::vector<std::string> lines{engine::Format("id {0} (chapter {1})", id, DataManager::Chapter())};
  // The row may be absent, for instance before its chapter is loaded; the id line and one notice
  // are then the whole answer.
  const ChatData* row = Manager::StringTable().GetChatData(id);
  if (!row) {
    lines.push_back("not in the loaded chapter");
    return lines;
  }
  char delay[32];
  // Two decimals are fixed here, so 1.5 reads "1.50"; snprintf keeps within the buffer and ends
  // the string.
  std::snprintf(delay, sizeof delay, "%.2f", static_cast<double>(row->delay));
  lines.push_back(engine::Format("type {0}  position {1}  name {2}  delay {3}", row->type, row->position,
                                 row->nameCode, delay));
  std::string next = "next";
  for (uint32_t n : row->nextIndices) next += " " + std::to_string(n);
  lines.push_back(next);
  const int commands[4][2] = {{row->command1, row->param1}, {row->command2, row->param2},
                              {row->command3, row->param3}, {row->command4, row->param4}};
  // Command 0 marks an unused slot, so a row with two commands adds two lines, not four.
  for (const auto& c : commands)
    if (c[0] != 0) lines.push_back(engine::Format("command {0} ({1})", c[0], c[1]));
  lines.push_back("text: " + Manager::StringTable().ChatLang(id).content);
  return lines;
}

struct LogTail::Impl {
  engine::LogCapture capture;
  std::deque<std::string> lines;
  std::size_t keep;
};

LogTail::LogTail(std::size_t keep) : impl_(std::make_unique<Impl>()) { impl_->keep = keep; }
LogTail::~LogTail() = default;

const std::deque<std::string>& LogTail::Lines() {
  // Captured strings are moved out and the capture is then cleared, so a line is not added again
  // on the next call. Trimming drops the oldest: with keep at 200, 205 lines lose their first 5.
  // The returned reference stays tied to this object, and the next call changes what it shows.
  for (std::string& line : impl_->capture.Texts()) impl_->lines.push_back(std::move(line));
  impl_->capture.Clear();
  while (impl_->lines.size() > impl_->keep) impl_->lines.pop_front();
  return impl_->lines;
}

std::size_t ResidentBytes() {
  // The first two numbers in statm are total and resident size, counted in pages. With 4096-byte
  // pages, 25000 resident pages give 102400000 bytes.
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace devtools
