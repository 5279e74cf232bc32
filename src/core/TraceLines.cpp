/*
 * Gathers what the chat player reports into one text line per row. OnChange parks a described
 * change in pending_; the OnEffect that follows moves it into items_ under its row's number and
 * adds its own text; the next OnRow, or an effect from another row, flushes the line to print_.
 * The last row has no such successor, so its line needs a direct Flush.
 */
#include "core/TraceLines.h"

#include "data/Table.h"
#include "engine/base/Format.h"
#include "text/StringTable.h"

namespace core {

using vask::chat::CommandEffect;
using vask::chat::StateChange;

namespace {

// "1 (Mina)": the number --set takes, and the name the player reads.
std::string CharacterName(int index) {
  std::string name;
  if (const ::Character* row = Table::Character().Find(index)) name = Manager::StringTable().Lang(row->nameCode).content;
  // An unknown character or an empty name falls back to the bare number.
  return name.empty() ? std::to_string(index) : engine::Format("{0} ({1})", index, name);
}

std::string Describe(const StateChange& change) {
  switch (change.kind) {
    case StateChange::Kind::EventSet: return engine::Format("event {0} set", change.id);
    case StateChange::Kind::EventCleared: return engine::Format("event {0} cleared", change.id);
    case StateChange::Kind::EventsCleared: return "every event cleared";
    case StateChange::Kind::Stat:
      return engine::Format("stat {0} {1} -> {2}", CharacterName(change.id), change.before, change.after);
    case StateChange::Kind::StatsReset: return "every stat reset";
    case StateChange::Kind::Route: return engine::Format("route {0}", change.id);
  }
  return {};
}

std::string Describe(const CommandEffect& effect) {
  switch (effect.kind) {
    case CommandEffect::Kind::PlayMusic: return "music " + std::string(effect.value);
    case CommandEffect::Kind::StopMusic: return "music stops";
    case CommandEffect::Kind::PlayEffect: return "sound " + std::string(effect.value);
    case CommandEffect::Kind::Background: return "background " + std::string(effect.value);
    // Other kinds give an empty text, which OnEffect leaves out, while the changes parked before
    // it are still listed.
    default: return {};
  }
}

}  // namespace

TraceLines::TraceLines(std::function<void(std::string)> print) : print_(std::move(print)) {
  vask::chat::InstallPlayTrace(this);
}

TraceLines::~TraceLines() {
  // A trace installed after this one stays in place.
  if (vask::chat::InstalledPlayTrace() == this) vask::chat::InstallPlayTrace(nullptr);
}

void TraceLines::Flush() {
  if (items_.empty()) return;
  std::string line = engine::Format("[trace {0}] ", row_);
  for (size_t i = 0; i < items_.size(); ++i) line += (i ? ", " : "") + items_[i];
  items_.clear();
  if (print_) print_(std::move(line));
}

void TraceLines::OnRow(const ChatData&) {
  // Changes that no effect has claimed are dropped, not printed: they carry no row number.
  pending_.clear();
  Flush();
}

void TraceLines::OnEffect(const ChatData& row, int, const CommandEffect& effect) {
  if (row.num != row_) {
    Flush();
    row_ = row.num;
  }
  // Changes go ahead of their effect: event 3 set, then music "x" in row 12, gives "[trace 12]
  // event 3 set, music x".
  for (std::string& item : pending_) items_.push_back(std::move(item));
  pending_.clear();
  if (std::string item = Describe(effect); !item.empty()) items_.push_back(std::move(item));
}

void TraceLines::OnChange(const StateChange& change) { pending_.push_back(Describe(change)); }

}  // namespace core
