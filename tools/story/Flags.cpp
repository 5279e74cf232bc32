/*
 * Works out what can be true when play arrives at a row: which events may be set, which are set on
 * every path, and the range of each character's stat. Analysis turns the rows into a graph, seeds
 * its entry rows, orders it and carries a FlagState along the edges twice, the second time with
 * what comes back round loops. From these states it reports conditions that never hold and
 * outcomes shut off behind them; a separate scan of the script finds events and stats that are set
 * but not read, or read but not set. Where sets and ranges cannot express a condition, the state
 * is left wide instead of narrowed.
 */
#include "Flags.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <unordered_map>

#include "LintChecks.h"
#include "Names.h"
#include "Sources.h"
#include "Tables.h"
#include "config/Define.h"
#include "data/ScriptValues.h"
#include "data/rows/ChatSuccessors.h"

namespace story {

// A character without an entry has the default range, so states store just the stats something has
// touched, and looking one up adds nothing to the map.
StatRange FlagState::Stat(int character) const {
  auto it = stats.find(character);
  return it == stats.end() ? StatRange{} : it->second;
}

namespace {

using namespace lint;
using vask::data::ScriptValues;
using Define = vask::global::Define;

// Bit k stands for command slot k + 1, so 0xF runs all four.
constexpr unsigned kAllSlots = 0xF;

// Takes long long so that a stat plus a large delta can be formed without overflow before it is
// cut to the game's limits.
int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, Define::StatMinimum, Define::StatMaximum)); }

// Merges two ways of arriving at a row: `may` is the union, `must` the intersection, and each stat
// range stretches over both. Events {1, 2} with stat 2 to 5 joined with {2, 3} and 4 to 9 give may
// {1, 2, 3}, must {2} and 2 to 9. An unreached `into` takes the other state whole, because
// intersecting with its empty `must` would lose every certain event.
void Join(FlagState& into, const FlagState& from) {
  if (!from.reached) return;
  if (!into.reached) {
    into = from;
    return;
  }
  into.may.insert(from.may.begin(), from.may.end());
  std::set<int> both;
  std::set_intersection(into.must.begin(), into.must.end(), from.must.begin(), from.must.end(), std::inserter(both, both.end()));
  into.must = std::move(both);
  // Characters are gathered from both sides, since one missing on one side still has the default
  // range there and the joined range has to include it.
  std::set<int> characters;
  for (const auto& [c, r] : into.stats) characters.insert(c);
  for (const auto& [c, r] : from.stats) characters.insert(c);
  for (int c : characters) {
    const StatRange a = into.Stat(c), b = from.Stat(c);
    into.stats[c] = {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
  }
}

// An event id, or the row's own where the game takes it for a value that is no number.
int EventId(const std::string& value, int rowId) {
  auto id = ScriptValues::ParseInt(value);
  return id ? *id : rowId;
}

// Runs one command slot on the state. Commands that touch neither events nor stats, conditions
// among them, fall through without effect, so callers can pass every slot. Setting an event puts
// it in both `may` and `must`, and Sub takes it out of both, which keeps `must` a subset of `may`.
void Apply(FlagState& s, int cmd, int par, const std::string& value, int rowId) {
  if (par == pEvent && (cmd == cAdd || cmd == cSet)) {
    const int id = EventId(value, rowId);
    s.may.insert(id);
    s.must.insert(id);
  } else if (par == pEvent && cmd == cSub) {
    const int id = EventId(value, rowId);
    s.may.erase(id);
    s.must.erase(id);
  } else if (par == pCharacter && (cmd == cAdd || cmd == cSub || cmd == cSet)) {
    auto p = ScriptValues::ParsePair(value);
    if (!p) return;  // the game ignores a malformed pair
    const StatRange r = s.Stat(p->first);
    if (cmd == cSet) s.stats[p->first] = {p->second, p->second};
    else {
      // Widened before the negation, because the lowest int has no positive counterpart. Both ends
      // then move by the same delta and are clamped separately, so a range can shrink to one value
      // at a limit.
      const long long delta = cmd == cAdd ? p->second : -static_cast<long long>(p->second);
      s.stats[p->first] = {Clamp(r.lo + delta), Clamp(r.hi + delta)};
    }
  }
}

struct Condition {
  int slot;
  int cmd;
  int par;
  std::string value;
};

// The conditions in slot order, with slots counted from 1 as the messages name them (command1 to
// command4).
std::vector<Condition> ConditionsOf(const ChatData& r) {
  const Slots slots(r);
  std::vector<Condition> out;
  for (int k = 0; k < 4; ++k) {
    if (IsCondition(slots.cmd[k])) out.push_back({k + 1, slots.cmd[k], slots.par[k], *slots.value[k]});
  }
  return out;
}

bool Compare(int cmd, int a, int b) {
  switch (cmd) {
    case cIs: return a == b;
    case cBigger: return a > b;
    case cBiggerOrEqual: return a >= b;
    case cLess: return a < b;
    case cLessOrEqual: return a <= b;
    default: return true;
  }
}

// Narrows `s` to the paths on which the condition comes out as `holds`; false when no path does.
bool Refine(FlagState& s, const Condition& c, bool holds) {
  // Event 7 in `may` but not in `must` allows both outcomes: where the condition holds it becomes
  // certain and joins `must`, where it fails it leaves `may`. Holding is impossible if the event
  // is not in `may`, failing if it is in `must`.
  if (c.cmd == cContains) {
    if (c.par != pEvent) return true;  // unlocks and routes are not followed here
    auto id = ScriptValues::ParseInt(c.value);
    if (!id) return !holds;  // an unreadable id fails
    if (holds) {
      if (!s.may.count(*id)) return false;
      s.must.insert(*id);
    } else {
      if (s.must.count(*id)) return false;
      s.may.erase(*id);
    }
    return true;
  }
  if (c.par != pCharacter && c.par != pCharToChar) return holds;  // always holds
  auto p = ScriptValues::ParsePair(c.value);
  if (!p) return !holds;
  const StatRange a = s.Stat(p->first);
  // Two stats compared with each other only get a yes or no; neither range is narrowed, as the
  // link between the two values cannot be stored. A character compared with itself has equal
  // values whatever its range, so comparing 0 with 0 decides it.
  if (c.par == pCharToChar) {
    const StatRange b = s.Stat(p->second);
    // Some pair of values in the two ranges gives the outcome asked for.
    if (p->first == p->second) return Compare(c.cmd, 0, 0) == holds;
    // For the four orderings, trying the ends of both ranges is enough: if any pair of values
    // gives the outcome, some pair of ends does too.
    bool possible = false;
    for (int x : {a.lo, a.hi}) {
      for (int y : {b.lo, b.hi}) possible = possible || Compare(c.cmd, x, y) == holds;
    }
    // Equality needs its own test, because ranges can share a value that is an end of neither
    // pairing: 0 to 10 and 3 to 5 have no equal ends but meet at 4. It can fail unless both ranges
    // are the same single value.
    if (c.cmd == cIs) possible = holds ? (a.lo <= b.hi && b.lo <= a.hi) : !(a.lo == a.hi && b.lo == b.hi && a.lo == b.lo);
    return possible;
  }
  // The values of [lo, hi] for which the comparison with B comes out as asked.
  const long long b = p->second;
  // With a stat of 0 to 10 and the condition Bigger 4, holding keeps 5 to 10 and failing keeps 0
  // to 4. With 0 to 3, holding gives lo 5 above hi 3, so no path does.
  long long lo = a.lo, hi = a.hi;
  auto keep = [&](long long from, long long to) {
    lo = std::max(lo, from);
    hi = std::min(hi, to);
  };
  // Limits far outside int, so that `keep` bounds one side and leaves the other alone. The
  // arithmetic is in long long, so b + 1 and b - 1 cannot overflow at the ends of int.
  const long long kLow = -(1LL << 40), kHigh = 1LL << 40;
  switch (c.cmd) {
    // When equality fails, b can be cut off only at an end of the range. From 0 to 5, failing Is 0
    // leaves 1 to 5, while failing Is 3 leaves 0 to 5, since a range cannot have a hole.
    case cIs:
      if (holds) keep(b, b);
      else if (lo == b && hi == b) return false;
      else if (lo == b) ++lo;
      else if (hi == b) --hi;
      break;
    case cBigger: holds ? keep(b + 1, kHigh) : keep(kLow, b); break;
    case cBiggerOrEqual: holds ? keep(b, kHigh) : keep(kLow, b - 1); break;
    case cLess: holds ? keep(kLow, b - 1) : keep(b, kHigh); break;
    case cLessOrEqual: holds ? keep(kLow, b) : keep(b + 1, kHigh); break;
  }
  if (lo > hi) return false;
  s.stats[p->first] = {static_cast<int>(lo), static_cast<int>(hi)};
  return true;
}

std::string Range(const StatRange& r) {
  return r.lo == r.hi ? std::to_string(r.lo) : std::to_string(r.lo) + " to " + std::to_string(r.hi);
}

// Why a condition never holds on the state it meets.
std::string WhyNever(const FlagState& s, const Condition& c) {
  if (c.cmd == cContains) {
    return "no path sets event " + c.value + " before this row";
  }
  auto p = ScriptValues::ParsePair(c.value);
  std::string why = "character " + std::to_string(p->first) + "'s stat is " + Range(s.Stat(p->first));
  if (c.par == pCharToChar) why += " and character " + std::to_string(p->second) + "'s " + Range(s.Stat(p->second));
  return why + " on arrival";
}

// A condition lint reads without complaint, so the report speaks only of what play can do.
bool Readable(const Condition& c) {
  if (c.cmd == cContains) return c.par != pEvent || ScriptValues::ParseInt(c.value).has_value();
  if (c.par == pCharacter || c.par == pCharToChar) return ScriptValues::ParsePair(c.value).has_value();
  return true;
}

// One way from a row to another. The kind tells Follow how to treat the arriving state: Taken and
// Keep pass it on without looking at conditions, ConditionsHold and AConditionFails narrow it
// first, and Reset replaces it with a fresh one.
struct Edge {
  enum Kind { Taken, ConditionsHold, AConditionFails, Reset, Keep };
  int to;
  Kind kind;
  unsigned slots;  // the slots whose processes run on the way
};

// Keeps a reference to the story and pointers to its rows, so the Story must outlive it and stay
// unchanged. The constructor's order matters: EdgesOf looks targets up in rows_ and ends_, Seed
// reads the edges, and Order starts from the seeds.
class Analysis {
 public:
  explicit Analysis(const Story& story) : story_(story) {
    for (const auto& [n, chapter] : story.chapters) {
      for (size_t i = 0; i < chapter.script.rows.size(); ++i) {
        rows_.emplace(chapter.script.rows[i].num, Row{&chapter.script.rows[i], &chapter.script.where[i], {}});
      }
    }
    for (const End& e : story.end.rows) ends_[e.num] = e.resetID;
    for (auto& [id, row] : rows_) row.edges = EdgesOf(*row.data);
    Seed();
    Order();
  }

  // Conditions must run before Outcomes, which looks for causes in the neverHolds_ set it fills.
  FlagsReport Run() {
    // The first pass leaves out the edges that go back, so the state at a loop's head shows only
    // how play first gets there. If the head arrives with a stat of 0 and the loop adds 5, the
    // edge back carries 5, and the second pass starts the head with 0 to 5.
    const auto first = Pass({});
    // Each loop walked once: what comes back round a loop joins its head, then one more pass.
    std::map<int, FlagState> loops;
    for (int id : order_) {
      const FlagState& s = first.at(id);
      if (!s.reached) continue;
      for (const Edge& e : rows_.at(id).edges) {
        if (Retreating(id, e.to)) Join(loops[e.to], Follow(id, s, e));
      }
    }
    const auto states = Pass(loops);
    FlagsReport report;
    for (const auto& [id, s] : states) {
      if (s.reached) report.arrival.emplace(id, s);
    }
    Conditions(report);
    Outcomes(report);
    Usage(report);
    return report;
  }

 private:
  struct Row {
    const ChatData* data;
    const Where* where;
    std::vector<Edge> edges;
  };

  // Edges go only to rows that exist, which is why the rows_.at and position_.at lookups on edge
  // targets elsewhere cannot fail. An entry of 0 or an unknown id simply gives no edge.
  std::vector<Edge> EdgesOf(const ChatData& r) const {
    std::vector<Edge> out;
    const int kind = static_cast<int>(r.type);
    const auto& next = r.nextIndices;
    auto add = [&](size_t entry, Edge::Kind k, unsigned slots) {
      if (entry < next.size() && next[entry] != 0 && rows_.count(static_cast<int>(next[entry]))) out.push_back({static_cast<int>(next[entry]), k, slots});
    };
    // The two replies of a kSelect row use entries 0 and 2 and run two slots each: 0x3 is slots 1
    // and 2, 0xC is slots 3 and 4. The other choice kinds run a single slot per reply, 1u <<
    // reply.
    if (kind == kSelect) {
      add(0, Edge::Taken, 0x3);
      add(2, Edge::Taken, 0xC);
    } else if (IsChoice(kind)) {
      for (int reply = 0; reply < OptionCount(kind); ++reply) add(reply, Edge::Taken, 1u << reply);
    } else if (kind == kRandom || r.selectIndexRandom) {
      for (size_t k = 0; k < next.size(); ++k) add(k, Edge::Taken, kAllSlots);
    } else if (!ConditionsOf(r).empty()) {
      // Entry 0 is the way on when every condition holds, entry 1 when at least one fails.
      add(0, Edge::ConditionsHold, kAllSlots);
      add(1, Edge::AConditionFails, kAllSlots);
    } else {
      add(0, Edge::Taken, kAllSlots);
    }
    // An ending starts again at its End row's restart point with a fresh state; a dream or a death keeps it.
    const Slots slots(r);
    for (int k = 0; k < 4; ++k) {
      if (slots.cmd[k] != cShow || (slots.par[k] != pEnd && slots.par[k] != pDream && slots.par[k] != pDeath)) continue;
      auto id = ScriptValues::ParseInt(*slots.value[k]);
      auto end = id ? ends_.find(*id) : ends_.end();
      // The restart edge is added beside the row's ordinary edges. An outcome whose value is no
      // number, or whose End row or restart row is not in the story, adds none.
      if (end == ends_.end() || !rows_.count(end->second)) continue;
      out.push_back({end->second, slots.par[k] == pEnd ? Edge::Reset : Edge::Keep, kAllSlots});
    }
    return out;
  }

  // The state an edge hands on, or an unreached one when no path takes it.
  FlagState Follow(int from, const FlagState& arrival, const Edge& e) const {
    const ChatData& r = *rows_.at(from).data;
    if (e.kind == Edge::Reset) {
      FlagState fresh;
      fresh.reached = true;
      return fresh;
    }
    FlagState s = arrival;
    const std::vector<Condition> conditions = ConditionsOf(r);
    if (e.kind == Edge::ConditionsHold) {
      for (const Condition& c : conditions) {
        if (!Refine(s, c, true)) return {};
      }
    } else if (e.kind == Edge::AConditionFails) {
      // A single failing condition can narrow the state. With several, any one of them may be the
      // one that failed, so the state stays as it was and the edge is closed only if none can
      // fail. Each is tried on its own copy because Refine changes the state it is given.
      if (conditions.size() == 1) {
        if (!Refine(s, conditions.front(), false)) return {};
      } else {
        bool canFail = false;
        for (const Condition& c : conditions) {
          FlagState t = s;
          canFail = canFail || Refine(t, c, false);
        }
        if (!canFail) return {};
      }
    }
    const Slots slots(r);
    for (int k = 0; k < 4; ++k) {
      if (e.slots & (1u << k)) Apply(s, slots.cmd[k], slots.par[k], *slots.value[k], r.num);
    }
    return s;
  }

  // Entries are the first rows of chapters and the checkpoint restart rows. The first chapter that
  // has its first row is an entry even if an edge leads there; later chapters and the developer
  // chapter are entries only if no edge does, since otherwise their state comes from play. Several
  // seeds on one row are joined.
  void Seed() {
    FlagState fresh;
    fresh.reached = true;
    std::set<int> entered;
    for (const auto& [id, row] : rows_) {
      for (const Edge& e : row.edges) entered.insert(e.to);
    }
    bool firstChapter = true;
    for (const auto& [n, chapter] : story_.chapters) {
      const int first = n * kChapterDigit + 100;
      if (!rows_.count(first)) continue;
      if ((firstChapter && n != kDeveloperChapter) || !entered.count(first)) Join(seeds_[first], fresh);
      if (n != kDeveloperChapter) firstChapter = false;
    }
    // A checkpoint restart: the stats and flags it lists, everything else fresh.
    for (const Checkpoint& c : story_.checkpoint.rows) {
      if (!rows_.count(c.resetID)) continue;
      FlagState s = fresh;
      const StatPairs pairs(c);
      for (int k = 0; k < 8; ++k) s.stats[pairs.chars[k]] = {pairs.stats[k], pairs.stats[k]};
      // A listed event is certain after this restart, so it goes into both sets.
      for (auto e : c.events) {
        s.may.insert(static_cast<int>(e));
        s.must.insert(static_cast<int>(e));
      }
      Join(seeds_[c.resetID], s);
    }
  }

  // Reverse post-order from the entries; an edge to a row not later in it goes back round a loop.
  void Order() {
    std::set<int> seen;
    std::vector<int> post;
    for (const auto& [entry, s] : seeds_) {
      if (!seen.insert(entry).second) continue;
      std::vector<std::pair<int, size_t>> stack{{entry, 0}};
      while (!stack.empty()) {
        auto& [id, next] = stack.back();
        const auto& edges = rows_.at(id).edges;
        if (next < edges.size()) {
          const int to = edges[next++].to;
          if (seen.insert(to).second) stack.push_back({to, 0});
        } else {
          post.push_back(id);
          stack.pop_back();
        }
      }
    }
    order_.assign(post.rbegin(), post.rend());
    for (size_t i = 0; i < order_.size(); ++i) position_[order_[i]] = i;
  }

  // Equality counts too, so a row leading to itself is a loop.
  bool Retreating(int from, int to) const { return position_.at(to) <= position_.at(from); }

  // One sweep is enough: every edge followed here leads to a later row, so a row's state has
  // received all its joins by the time it is read. `extra` holds the states brought back to loop
  // heads and is joined in before the sweep.
  std::map<int, FlagState> Pass(const std::map<int, FlagState>& extra) const {
    std::map<int, FlagState> states;
    for (int id : order_) states[id];
    for (const auto& [id, s] : seeds_) Join(states[id], s);
    for (const auto& [id, s] : extra) Join(states[id], s);
    for (int id : order_) {
      const FlagState s = states[id];
      if (!s.reached) continue;
      for (const Edge& e : rows_.at(id).edges) {
        if (!Retreating(id, e.to)) Join(states[e.to], Follow(id, s, e));
      }
    }
    return states;
  }

  // Each condition is tested on the state the earlier ones leave, so a contradiction inside one
  // row is found too: after BiggerOrEqual 5, a Less 3 on the same stat never holds. The row stops
  // at its first impossible condition, and the message describes the state that condition met.
  void Conditions(FlagsReport& report) {
    for (const auto& [id, s] : report.arrival) {
      const ChatData& r = *rows_.at(id).data;
      const int kind = static_cast<int>(r.type);
      if (IsChoice(kind) || kind == kRandom || r.selectIndexRandom) continue;  // conditions are not evaluated there
      FlagState t = s;
      for (const Condition& c : ConditionsOf(r)) {
        FlagState u = t;
        if (!Refine(u, c, true)) {
          if (Readable(c)) {
            report.findings.push_back({Finding::Level::Error, *rows_.at(id).where,
                                       "command" + std::to_string(c.slot) + ": " + NameOf(NameSet::Command, c.cmd) + " " +
                                           NameOf(NameSet::Parameter, c.par) + " " + c.value + " never holds: " + WhyNever(t, c)});
            neverHolds_.insert(id);
          }
          break;
        }
        t = std::move(u);
      }
    }
  }

  // Reports outcomes the graph leads to but no state arrives at. An outcome that no edges lead to
  // from an entry is left out, since its conditions are not what keeps play away.
  void Outcomes(FlagsReport& report) {
    // What the rows can reach when conditions are not read.
    std::set<int> reachable;
    std::deque<int> queue;
    for (const auto& [id, s] : seeds_) {
      if (reachable.insert(id).second) queue.push_back(id);
    }
    std::map<int, std::vector<int>> from;  // row -> rows that lead to it
    for (const auto& [id, row] : rows_) {
      for (const Edge& e : row.edges) from[e.to].push_back(id);
    }
    while (!queue.empty()) {
      const int id = queue.front();
      queue.pop_front();
      for (const Edge& e : rows_.at(id).edges) {
        if (reachable.insert(e.to).second) queue.push_back(e.to);
      }
    }
    for (const auto& [id, row] : rows_) {
      if (!reachable.count(id) || report.arrival.count(id)) continue;
      const Slots slots(*row.data);
      for (int k = 0; k < 4; ++k) {
        const int par = slots.par[k];
        if (slots.cmd[k] != cShow || (par != pEnd && par != pDream && par != pDeath && par != pDream2)) continue;
        std::string message = "outcome Show " + NameOf(NameSet::Parameter, par) + " " + std::string(*slots.value[k]) +
                              " is reached only through conditions that never hold";
        if (auto cause = FirstCause(id, from)) message += " (" + cause->file + ":" + std::to_string(cause->line) + ")";
        report.findings.push_back({Finding::Level::Error, *row.where, message});
      }
    }
  }

  // The nearest row before `id` whose condition never holds.
  std::optional<Where> FirstCause(int id, const std::map<int, std::vector<int>>& from) const {
    std::set<int> seen{id};
    std::deque<int> queue{id};
    while (!queue.empty()) {
      const int at = queue.front();
      queue.pop_front();
      if (neverHolds_.count(at)) return *rows_.at(at).where;
      auto it = from.find(at);
      if (it == from.end()) continue;
      for (int before : it->second) {
        if (seen.insert(before).second) queue.push_back(before);
      }
    }
    return std::nullopt;
  }

  // Looks at every script row, reached or not, and compares what is set with what is read. `note`
  // uses emplace, so the first place found for an id stays and each id gets at most one warning of
  // a kind.
  void Usage(FlagsReport& report) {
    std::map<int, Where> eventSet, eventRead, statSet, statRead;
    auto note = [](std::map<int, Where>& m, int key, const Where& at) { m.emplace(key, at); };
    for (const auto& [n, chapter] : story_.chapters) {
      for (size_t i = 0; i < chapter.script.rows.size(); ++i) {
        const ChatData& r = chapter.script.rows[i];
        const Where& at = chapter.script.where[i];
        const Slots slots(r);
        for (int k = 0; k < 4; ++k) {
          const int cmd = slots.cmd[k], par = slots.par[k];
          const std::string& value = *slots.value[k];
          auto pair = ScriptValues::ParsePair(value);
          if (par == pEvent && (cmd == cAdd || cmd == cSet)) note(eventSet, EventId(value, r.num), at);
          if (par == pEvent && cmd == cContains) {
            if (auto id = ScriptValues::ParseInt(value)) note(eventRead, *id, at);
          }
          if (par == pCharacter && (cmd == cAdd || cmd == cSub || cmd == cSet) && pair) note(statSet, pair->first, at);
          // Relies on the comparison commands having consecutive numbers from cIs to cLessOrEqual.
          if (cmd >= cIs && cmd <= cLessOrEqual && pair) {
            if (par == pCharacter || par == pCharToChar) note(statRead, pair->first, at);
            if (par == pCharToChar) note(statRead, pair->second, at);
          }
          if (cmd == cInsert && k == 0) {
            if (auto id = ScriptValues::ParseInt(value)) note(statRead, *id, at);
          }
        }
      }
    }
    // Checkpoints set what they list; a script row that sets the same is named first.
    for (size_t i = 0; i < story_.checkpoint.rows.size(); ++i) {
      const Checkpoint& c = story_.checkpoint.rows[i];
      for (auto e : c.events) note(eventSet, static_cast<int>(e), story_.checkpoint.where[i]);
      const StatPairs pairs(c);
      for (int k = 0; k < 8; ++k) {
        // A pair of character 0 and stat 0 is taken for an unfilled place in the checkpoint, not
        // for a change.
        if (pairs.chars[k] != 0 || pairs.stats[k] != 0) note(statSet, pairs.chars[k], story_.checkpoint.where[i]);
      }
    }
    // A side character with a stat bar shows the stat in the profile: that counts as read.
    for (const Character& c : story_.character.rows) {
      // The empty Where marks a read that has no script row. It stops the warning that nothing
      // reads the stat, and the file.empty() test below keeps it from being reported as tested but
      // not changed.
      if (c.type == 1) statRead.emplace(c.num, Where{});
    }
    for (const auto& [id, at] : eventSet) {
      if (!eventRead.count(id)) report.findings.push_back({Finding::Level::Warning, at, "event " + std::to_string(id) + " is set but no condition reads it"});
    }
    for (const auto& [id, at] : eventRead) {
      if (!eventSet.count(id)) report.findings.push_back({Finding::Level::Warning, at, "event " + std::to_string(id) + " is tested but nothing sets it"});
    }
    for (const auto& [id, at] : statSet) {
      if (!statRead.count(id)) {
        report.findings.push_back({Finding::Level::Warning, at, "character " + std::to_string(id) +
                                                                    "'s stat is changed but nothing reads it (no condition, no Insert, no stat bar)"});
      }
    }
    for (const auto& [id, at] : statRead) {
      if (!statSet.count(id) && !at.file.empty()) {
        report.findings.push_back({Finding::Level::Warning, at, "character " + std::to_string(id) + "'s stat is tested but nothing changes it (it stays 0)"});
      }
    }
  }

  const Story& story_;
  std::map<int, Row> rows_;
  std::unordered_map<int, int> ends_;  // End row -> its restart point
  std::map<int, FlagState> seeds_;
  std::vector<int> order_;
  std::unordered_map<int, size_t> position_;
  std::set<int> neverHolds_;
};

}  // namespace

FlagsReport AnalyseFlags(const Story& story) { return Analysis(story).Run(); }

// Stats still at their default range are left out, so "all 0" appears when no character differs
// from it.
std::string DescribeState(const FlagState& s) {
  auto list = [](const std::set<int>& ids) {
    std::string out;
    for (int id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
    return out.empty() ? std::string("none") : out;
  };
  std::string out = "events that may be set: " + list(s.may) + "\nevents set on every path: " + list(s.must) + "\nstats:";
  bool any = false;
  for (const auto& [c, r] : s.stats) {
    if (r == StatRange{}) continue;
    out += (any ? ", " : " ") + std::string("character ") + std::to_string(c) + " " + Range(r);
    any = true;
  }
  return out + (any ? "" : " all 0") + "\n";
}

// The exit code depends only on errors found by the analysis: warnings leave it at 0, and problems
// met while loading tables are printed to stderr without being counted. A row given in `at` is
// looked up among the reached rows, so an id that does not exist gets the same answer as an
// unreachable one.
int FlagsCommand(const std::string& path, std::optional<int> at, std::ostream& out) {
  std::vector<Finding> problems;
  const Story story = IsDataFolder(path) ? LoadTables(path, &problems) : LoadSources(path);
  for (const Finding& p : problems) std::cerr << p.Text() << "\n";
  const FlagsReport report = AnalyseFlags(story);
  size_t errors = 0;
  for (const Finding& f : report.findings) {
    out << f.Text() << "\n";
    if (f.level == Finding::Level::Error) ++errors;
  }
  if (at) {
    auto it = report.arrival.find(*at);
    out << "row " << *at << ": " << (it == report.arrival.end() ? "no path reaches it\n" : "\n" + DescribeState(it->second));
  }
  std::cerr << "story flags: " << errors << " error(s), " << report.findings.size() - errors << " warning(s)\n";
  return errors ? 1 : 0;
}

}  // namespace story
