// The chapter graphs: row kinds, successors and where they lead, the successors a choice or a condition
// needs, and the rows no entry of the chapter reaches.
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "LintChecks.h"
#include "Names.h"
#include "data/rows/ChatSuccessors.h"

namespace story::lint {

// Checks one row by itself: its number, kind and position, where its successors lead, and whether
// it has as many as its kind needs. A fault does not end the checks, so one row can give several
// errors.
void CheckRowGraph(Context& c, const Chapter& chapter, const ChatData& r, const Where& at) {
  const int kind = static_cast<int>(r.type);
  const int id = r.num;
  if (id / kChapterDigit != chapter.number) {
    c.Error(at, "row " + std::to_string(id) + " belongs to chapter " + std::to_string(id / kChapterDigit) + ", not " + std::to_string(chapter.number));
  }
  if (kind < 0 || kind > kLastKind) c.Error(at, "type " + std::to_string(kind) + " is not a row kind (" + NamesList(NameSet::NodeType) + ")");
  const int position = static_cast<int>(r.position);
  if (position < 0 || position > 2) c.Error(at, "position " + std::to_string(position) + " is not Center, Left or Right");

  const auto& next = r.nextIndices;
  for (size_t k = 0; k < next.size(); ++k) {
    int n = static_cast<int>(next[k]);
    // An entry of 0 leads nowhere, and an entry the row's kind does not read may hold anything, so
    // neither is looked up.
    if (n == 0 || IsUnreadSuccessor(kind, k)) continue;
    int to = n / kChapterDigit;
    auto ids = c.chatIds.find(to);
    // The tests go from coarse to fine, chapter, then row, then the rule for choices, so a bad
    // successor gets just one error.
    if (ids == c.chatIds.end()) {
      c.Error(at, "successor " + std::to_string(n) + " is in chapter " + std::to_string(to) + ", which has no tables");
    } else if (!ids->second.count(n)) {
      c.Error(at, "successor " + std::to_string(n) + " names no row");
    } else if (IsChoice(kind) && to != chapter.number) {
      c.Error(at, "successor " + std::to_string(n) + " of a choice lies in another chapter; choices continue in their own chapter");
    }
  }

  const Slots slots(r);
  bool hasCondition = false;
  for (int cmd : slots.cmd) hasCondition = hasCondition || IsCondition(cmd);
  // The order of these cases matters: choices, Random rows and rows that draw their successor each
  // use the list in their own way, and only the remaining kinds are held to the rule for
  // conditions.
  if (IsChoice(kind)) {
    int need = kind == kSelect ? 3 : OptionCount(kind);
    if (static_cast<int>(next.size()) < need) {
      c.Error(at, NameOf(NameSet::NodeType, kind) + " has " + std::to_string(next.size()) + " successors; it needs " + std::to_string(need) +
                      (kind == kSelect ? " (the second option follows entry 2)" : ""));
    }
    // Entries past the needed count are ignored. A list that is too short is reported once above,
    // and the entries it does have are still checked here.
    for (size_t k = 0; k < next.size() && static_cast<int>(k) < need; ++k) {
      if (next[k] == 0 && !IsUnreadSuccessor(kind, k)) c.Error(at, "option successor " + std::to_string(k) + " is 0; the choice would lead nowhere");
    }
  } else if (kind == kRandom) {
    bool any = false;
    // One positive entry is enough; zeros beside it are accepted.
    for (auto n : next) any = any || n > 0;
    if (!any) c.Error(at, "Random row has no successor above 0");
  } else if (r.selectIndexRandom) {
    if (next.empty()) c.Error(at, "selectIndexRandom is set but there are no successors to draw from");
  } else if (kind >= 0 && kind <= kLastKind) {
    // Entry 0 is for a condition that holds, entry 1 for one that fails. A row without a condition
    // may have no successor at all, as at an ending.
    if (hasCondition && next.size() < 2) {
      c.Error(at, "the row tests a condition but has " + std::to_string(next.size()) + " successor(s); a failed condition needs entry 1");
    }
  }
}

void CheckChapterGraph(Context& c, const Chapter& chapter) {
  const auto& rows = chapter.script.rows;
  const auto& ids = c.chatIds[chapter.number];
  std::unordered_map<int, size_t> byId;
  // When a number occurs twice, emplace keeps the first row, so the walk follows only that row's
  // successors.
  for (size_t i = 0; i < rows.size(); ++i) byId.emplace(rows[i].num, i);

  const int first = chapter.number * kChapterDigit + 100;
  // An empty script is passed over, as it has no position to attach the error to.
  if (!byId.count(first) && !rows.empty()) {
    c.Error(chapter.script.where.front(), chapter.script.name + " has no first row " + std::to_string(first));
  }

  for (size_t i = 0; i < chapter.texts.rows.size(); ++i) {
    if (!ids.count(chapter.texts.rows[i].num)) {
      c.Warning(chapter.texts.where[i], "text row " + std::to_string(chapter.texts.rows[i].num) + " belongs to no script row");
    }
  }

  // Entries: the first row, the restart points and the rows other chapters continue into.
  std::deque<int> queue;
  std::unordered_set<int> seen;
  // Ignores 0, rows of other chapters and rows already seen. This lets the shared lists below be
  // passed in whole and makes the walk end on loops.
  auto visit = [&](int id) {
    if (byId.count(id) && seen.insert(id).second) queue.push_back(id);
  };
  visit(first);
  for (int id : c.restartPoints) visit(id);
  for (int id : c.crossChapter) visit(id);
  while (!queue.empty()) {
    // The lookup always succeeds, because visit queues only numbers found in byId.
    const auto& r = rows[byId[queue.front()]];
    queue.pop_front();
    for (size_t k = 0; k < r.nextIndices.size(); ++k) {
      // Unread entries are not followed, so a row named only by one still counts as unreached.
      if (!IsUnreadSuccessor(r.type, k)) visit(static_cast<int>(r.nextIndices[k]));
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!seen.count(rows[i].num)) {
      c.Warning(chapter.script.where[i], "row " + std::to_string(rows[i].num) + " is not reached from the chapter's first row " + std::to_string(first));
    }
  }
}

}  // namespace story::lint
