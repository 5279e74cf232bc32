/*
 * Plays the story many times with seeded random replies and records which rows, replies and
 * outcomes were reached. The CoveragePlayer constructor fills the Table registries that the
 * interpreter reads and makes a mark for each playable row; Play runs one seed and sets flags
 * through the observer State; Report turns the flags into counts per chapter, which are printed as
 * Markdown or JSON. The registries live outside the player, so building another player replaces
 * the rows an earlier one plays on.
 */
#include "Coverage.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <unordered_map>

#include "Sources.h"
#include "Tables.h"
#include "chat/interp/ChatInterpreter.h"
#include "chat/interp/MemoryChatState.h"
#include "data/ScriptValues.h"
#include "data/Table.h"

namespace story {

namespace {

using vask::chat::ChatInterpreter;
using vask::chat::ChatStop;
using vask::chat::CommandEffect;
using vask::chat::Parameter;

// Null doubles as the test for "not an outcome": the constructor registers no outcome for such a
// Show. The parameters named here must match the effects in IsOutcomeEffect, or an outcome would
// be listed that no playthrough could mark.
const char* OutcomeKind(Parameter param) {
  switch (param) {
    case Parameter::End: return "ending";
    case Parameter::Dream: return "dream";
    case Parameter::Death: return "death";
    case Parameter::Dream2: return "interlude";
    default: return nullptr;
  }
}

bool IsOutcomeEffect(CommandEffect::Kind kind) {
  return kind == CommandEffect::Kind::End || kind == CommandEffect::Kind::Dream ||
         kind == CommandEffect::Kind::Death || kind == CommandEffect::Kind::Interlude;
}

// Adds `seed` once per playthrough (seeds arrive in order of play, each playthrough's at a time).
void AddSeed(std::vector<uint32_t>& seeds, uint32_t seed) {
  // Comparing with the last entry is enough while one playthrough runs at a time: 7, 7, 8 is
  // stored as 7, 8. It relies on a seed not coming back after another has been played.
  if (seeds.empty() || seeds.back() != seed) seeds.push_back(seed);
}

}  // namespace

// Everything a playthrough marks is indexed once, so that a row costs a lookup and a flag.
struct CoveragePlayer::State : vask::chat::ChatObserver {
  // Links are indexes and not pointers, because the vectors still grow while the constructor fills
  // them.
  struct RowMark {
    size_t chapter = 0;  // index into chapters
    int id = 0;
    Where where;
    bool choice = false;
    int options = 0;
    bool reached = false;
    std::vector<bool> replies;  // per reply: picked
    // -1 marks a slot without an outcome. Command slots are numbered from 1, so slot 3 is kept at
    // index 2.
    int outcomeBySlot[4] = {-1, -1, -1, -1};  // index into outcomes of each slot's outcome
  };

  CoverageOptions options;
  std::vector<RowMark> rows;
  std::unordered_map<int, size_t> rowIndex;
  std::vector<CoveredOutcome> outcomes;
  // Runs parallel to `outcomes`: the chapter index of the outcome at the same position.
  std::vector<size_t> outcomeChapter;
  std::vector<int> chapterNumbers;
  std::map<std::pair<int, int>, size_t> stopIndex;  // (kind, row) -> stops
  Coverage totals;
  int firstRow = 0;
  uint32_t seed = 0;
  // Counts visits, repeated ones included, over all rounds of one playthrough; Play holds it
  // against maxRows.
  int rowsThisRun = 0;

  // Must stay declared before `interpreter`, whose constructor takes it: members are initialized
  // in the order of declaration.
  vask::chat::MemoryChatState state;
  ChatInterpreter interpreter;

  explicit State(int characters) : state(characters), interpreter(state, {1, false}) {}

  void OnRow(const ChatData& row) override {
    ++rowsThisRun;
    auto it = rowIndex.find(row.num);
    if (it != rowIndex.end()) rows[it->second].reached = true;
  }

  // Marks the outcome when its effect arrives and not when its row is entered, so a row can be
  // reached while its outcome stays unreached. Slots outside 1 to 4 would miss the array and are
  // dropped.
  void OnEffect(const ChatData& row, int slot, const CommandEffect& effect) override {
    if (!IsOutcomeEffect(effect.kind) || slot < 1 || slot > 4) return;
    auto it = rowIndex.find(row.num);
    if (it == rowIndex.end()) return;
    const int outcome = rows[it->second].outcomeBySlot[slot - 1];
    if (outcome >= 0) AddSeed(outcomes[static_cast<size_t>(outcome)].seeds, seed);
  }

  // `reply` counts from 0. One outside the row's options, or a row without a mark, is ignored.
  void Picked(int id, int reply) {
    auto it = rowIndex.find(id);
    if (it == rowIndex.end()) return;
    RowMark& mark = rows[it->second];
    if (reply >= 0 && static_cast<size_t>(reply) < mark.replies.size()) mark.replies[static_cast<size_t>(reply)] = true;
  }
};

CoveragePlayer::CoveragePlayer(const Story& story, CoverageOptions options)
    : s_(std::make_unique<State>(static_cast<int>(story.character.rows.size()))) {
  State& s = *s_;
  s.options = options;
  s.totals.firstSeed = options.firstSeed;
  // The reported number is at least 1. options.rounds is left as given, and 0 there plays like 1,
  // since the first ending already fails `1 < 0`.
  s.totals.rounds = std::max(1, options.rounds);
  // The interpreter reads the game's registries: every chapter's rows at once (ids never collide across
  // chapters, so a chapter change needs no reload), the End rows and the characters.
  Table::ClearChatDataTables();
  // Assigning fresh dictionaries drops the rows of any player built before, which would otherwise
  // mix with this story's.
  Table::End() = RowDictionary<::End>();
  Table::Character() = RowDictionary<::Character>();
  for (const ::End& row : story.end.rows) Table::End().Add(row);
  for (const ::Character& row : story.character.rows) Table::Character().Add(row);
  for (const auto& [number, chapter] : story.chapters) {
    const size_t chapterIndex = s.chapterNumbers.size();
    s.chapterNumbers.push_back(number);
    for (size_t i = 0; i < chapter.script.rows.size(); ++i) {
      const ChatData& row = chapter.script.rows[i];
      // Such a repeat also gets no mark, so it is not counted in the row totals.
      if (!Table::ChatData().Add(row)) continue;  // a repeated id plays as its first row
      State::RowMark mark;
      mark.chapter = chapterIndex;
      mark.id = row.num;
      mark.where = chapter.script.where[i];
      mark.choice = vask::chat::IsChoice(row);
      mark.options = vask::chat::OptionCount(vask::chat::KindOf(row));
      mark.replies.assign(static_cast<size_t>(mark.options), false);
      for (int slot = 1; slot <= 4; ++slot) {
        if (vask::chat::CommandOf(row, slot) != vask::chat::Command::Show) continue;
        const char* kind = OutcomeKind(vask::chat::ParameterOf(row, slot));
        if (!kind) continue;
        CoveredOutcome outcome;
        outcome.kind = kind;
        // A value that is no integer is listed as outcome 0, so it still appears in the report.
        outcome.endId = vask::data::ScriptValues::ParseInt(vask::chat::ValueOf(row, slot)).value_or(0);
        outcome.row = row.num;
        outcome.slot = slot;
        outcome.where = mark.where;
        // The size before push_back is the index the new outcome is about to get; the third one
        // stores 2. The row index below works the same way, so neither line may move after its
        // push_back.
        mark.outcomeBySlot[slot - 1] = static_cast<int>(s.outcomes.size());
        s.outcomes.push_back(std::move(outcome));
        s.outcomeChapter.push_back(chapterIndex);
      }
      s.rowIndex.emplace(row.num, s.rows.size());
      s.rows.push_back(std::move(mark));
    }
  }
  // Play begins where a new game does: the first row of the first chapter.
  if (!story.chapters.empty()) s.firstRow = vask::chat::FirstRowOf(story.chapters.begin()->first);
}

CoveragePlayer::~CoveragePlayer() = default;

// Plays one seed to its end and adds the result to the totals, which build up over calls. State
// and both random streams start afresh each time, so the result for a seed does not depend on the
// seeds played before it.
PlaythroughEnd CoveragePlayer::Play(uint32_t seed) {
  State& s = *s_;
  s.seed = seed;
  s.rowsThisRun = 0;
  s.state.Reset();
  // The picks and the script's random rows draw from streams of their own, both from the seed, as the
  // game's autoplay draws them.
  std::mt19937 picks(seed);
  s.interpreter.Reseed(seed);
  s.interpreter.Start(s.firstRow);
  PlaythroughEnd end;
  // Raised only by outcomes of kind End, thanks to the short circuit in the test below; deaths and
  // dreams do not use up rounds. With rounds at 2, the first ending gives 1 < 2 and play goes on,
  // and the second gives 2 < 2 and stops.
  int endings = 0;
  ChatStop stop = s.interpreter.Run(&s, s.options.maxRows);
  // Each turn handles the stop the last one produced: it either moves play on to a new stop or
  // fills in `end` and breaks.
  for (;;) {
    // The limits hold for the whole playthrough and are tested before each continuation, because a
    // story may restart or loop without end. Reaching a limit exactly is allowed: with maxReplies
    // at 50, the cut comes once the 51st reply has been given.
    if (s.rowsThisRun > s.options.maxRows || end.replies > s.options.maxReplies) {
      end.kind = PlaythroughEnd::Kind::CutOff;
      end.row = stop.id;
      break;
    }
    // What remains of the row limit, so that a continuation does not start with the full allowance
    // again. The floor of 1 keeps the budget positive when exactly maxRows rows have been played.
    const int rowsLeft = std::max(1, s.options.maxRows - s.rowsThisRun);
    if (stop.kind == ChatStop::Kind::Choice) {
      // Three options draw from 0 to 2. A stop reporting none draws 0, since an upper bound of -1
      // is not valid for the distribution. Standard libraries may map the engine's numbers
      // differently, so a seed repeats its picks for certain only under the same one.
      const int reply = std::uniform_int_distribution<int>(0, std::max(1, stop.options) - 1)(picks);
      // Has to come before Pick, whose result overwrites `stop` and with it the id of the choice.
      s.Picked(stop.id, reply);
      ++end.replies;
      stop = s.interpreter.Pick(reply, &s, rowsLeft);
    } else if (stop.kind == ChatStop::Kind::ChapterChange) {
      // The interpreter stands still at a chapter change until it is started again at the row the
      // stop names.
      s.interpreter.Start(stop.id);
      stop = s.interpreter.Run(&s, rowsLeft);
    } else if (stop.kind == ChatStop::Kind::Outcome &&
               (stop.outcome != CommandEffect::Kind::End || ++endings < s.options.rounds)) {
      // A death or a dream, or an ending with rounds to go: play goes on from the restart row the state now
      // holds, with what the outcome kept.
      stop = s.interpreter.Run(&s, rowsLeft);
    } else {
      end.row = stop.id;
      switch (stop.kind) {
        // The last allowed ending is the one outcome that gets here; the branch above has
        // continued after the others.
        case ChatStop::Kind::Outcome:
          end.kind = PlaythroughEnd::Kind::Ending;
          end.endId = stop.endId;
          break;
        case ChatStop::Kind::Missing: end.kind = PlaythroughEnd::Kind::Missing; break;
        case ChatStop::Kind::Limit: end.kind = PlaythroughEnd::Kind::CutOff; break;
        default: end.kind = PlaythroughEnd::Kind::Stopped; break;
      }
      break;
    }
  }
  end.rows = s.rowsThisRun;
  // Each playthrough raises exactly one of the four counters below, so together they add up to
  // `playthroughs`.
  Coverage& t = s.totals;
  ++t.playthroughs;
  switch (end.kind) {
    case PlaythroughEnd::Kind::Ending: ++t.endings; break;
    case PlaythroughEnd::Kind::Stopped: ++t.stopped; break;
    case PlaythroughEnd::Kind::Missing: ++t.missing; break;
    case PlaythroughEnd::Kind::CutOff: ++t.cutOff; break;
  }
  if (end.kind != PlaythroughEnd::Kind::Ending) {
    // The kind is part of the key, so a flow that stopped at row 120 and one cut off there are
    // reported apart.
    const auto key = std::make_pair(static_cast<int>(end.kind), end.row);
    // Offers the index a new stop would get. If the key is known, emplace changes nothing and
    // it->second is the older index, so the seed joins that stop.
    auto [it, added] = s.stopIndex.emplace(key, t.stops.size());
    if (added) t.stops.push_back({end.kind, end.row, {}});
    AddSeed(t.stops[it->second].seeds, seed);
  }
  return end;
}

// Works on copies and changes no marks, so it can be called between playthroughs and play can go
// on afterwards.
Coverage CoveragePlayer::Report() const {
  const State& s = *s_;
  Coverage coverage = s.totals;
  // The chapters go in by the order of chapterNumbers, which is what lets mark.chapter serve as an
  // index below.
  for (int number : s.chapterNumbers) {
    coverage.chapters.emplace_back();
    coverage.chapters.back().chapter = number;
  }
  for (const State::RowMark& mark : s.rows) {
    ChapterCoverage& c = coverage.chapters[mark.chapter];
    ++c.rows;
    if (mark.reached) ++c.rowsReached;
    else c.rowsNever.push_back({mark.id, mark.where});
    if (!mark.choice) continue;
    ++c.choices;
    if (mark.reached) ++c.choicesReached;
    else c.choicesNever.push_back({mark.id, mark.where});
    // Replies of a choice that was never reached count too: one with three options adds one entry
    // to choicesNever and three to repliesNever.
    for (size_t r = 0; r < mark.replies.size(); ++r) {
      ++c.replies;
      if (mark.replies[r]) ++c.repliesReached;
      else c.repliesNever.push_back({mark.id, static_cast<int>(r) + 1, mark.where});
    }
  }
  for (size_t i = 0; i < s.outcomes.size(); ++i) {
    // The copy is sorted, not the original, because AddSeed needs the stored seeds to stay in the
    // order of play.
    CoveredOutcome outcome = s.outcomes[i];
    std::sort(outcome.seeds.begin(), outcome.seeds.end());
    coverage.chapters[s.outcomeChapter[i]].outcomes.push_back(std::move(outcome));
  }
  for (Coverage::Stop& stop : coverage.stops) std::sort(stop.seeds.begin(), stop.seeds.end());
  return coverage;
}

int Coverage::OutcomesNeverReached() const {
  int never = 0;
  for (const ChapterCoverage& c : chapters)
    for (const CoveredOutcome& o : c.outcomes) never += o.seeds.empty() ? 1 : 0;
  return never;
}

// With firstSeed 5 and seeds 3 it plays 5, 6 and 7. With no seeds nothing is played, and
// everything is reported as never reached.
Coverage RunCoverage(const Story& story, const CoverageOptions& options) {
  CoveragePlayer player(story, options);
  for (int i = 0; i < options.seeds; ++i) player.Play(options.firstSeed + static_cast<uint32_t>(i));
  return player.Report();
}

// ---- Reports ----

namespace {

std::string Place(const Where& where) { return where.file + ":" + std::to_string(where.line); }

// "1, 4, 5 and 12 more": a few seeds to try, and how many there are.
std::string SomeSeeds(const std::vector<uint32_t>& seeds, size_t shown = 10) {
  // Twelve seeds with the default limit give the first ten and then "and 2 more".
  std::string text;
  for (size_t i = 0; i < seeds.size() && i < shown; ++i) text += (i ? ", " : "") + std::to_string(seeds[i]);
  if (seeds.size() > shown) text += " and " + std::to_string(seeds.size() - shown) + " more";
  return text;
}

// Each text is written to run on into the row id that PrintCoverage puts after it. Play files no
// stop for an ending, so the default is just a fallback.
const char* StopText(PlaythroughEnd::Kind kind) {
  switch (kind) {
    case PlaythroughEnd::Kind::Stopped: return "the flow stopped (no successor) at row";
    case PlaythroughEnd::Kind::Missing: return "play reached an id that names no row:";
    case PlaythroughEnd::Kind::CutOff: return "cut off by the limits near row";
    default: return "ended at row";
  }
}

// The keys match the names under "ended" in the JSON report, so a reader can relate a stop to its
// total.
const char* StopKey(PlaythroughEnd::Kind kind) {
  switch (kind) {
    case PlaythroughEnd::Kind::Stopped: return "stopped";
    case PlaythroughEnd::Kind::Missing: return "missing";
    case PlaythroughEnd::Kind::CutOff: return "cutOff";
    default: return "ending";
  }
}

std::string Count(int reached, int total) { return std::to_string(reached) + " of " + std::to_string(total); }

}  // namespace

void PrintCoverage(const Coverage& c, std::ostream& out) {
  out << "# Story coverage\n\n";
  // The last seed is worked out from the count: 50 playthroughs from seed 1 read "1 to 50". This
  // holds for consecutive seeds, as RunCoverage plays them. Without playthroughs the range stays
  // at the first seed.
  out << c.playthroughs << (c.rounds > 1 ? " playthroughs of " + std::to_string(c.rounds) + " endings each" : std::string(" playthroughs")) << " (seeds " << c.firstSeed << " to "
      << c.firstSeed + static_cast<uint32_t>(std::max(0, c.playthroughs - 1))
      << "), replies picked at random, reply costs counted as paid: " << c.endings << " reached an ending";
  if (c.stopped) out << ", " << c.stopped << " stopped without one";
  if (c.missing) out << ", " << c.missing << " reached a missing row";
  if (c.cutOff) out << ", " << c.cutOff << " were cut off";
  out << ".\n";
  for (const Coverage::Stop& stop : c.stops)
    out << "- " << StopText(stop.kind) << " " << stop.row << ": seeds " << SomeSeeds(stop.seeds) << "\n";
  const int never = c.OutcomesNeverReached();
  out << "\n" << (never ? std::to_string(never) + " outcome(s) never reached.\n" : "Every outcome was reached.\n");

  for (const ChapterCoverage& ch : c.chapters) {
    int outcomesReached = 0;
    // A chapter carries no count of reached outcomes; having at least one seed is what marks an
    // outcome as reached.
    for (const CoveredOutcome& o : ch.outcomes) outcomesReached += o.seeds.empty() ? 0 : 1;
    const int outcomes = static_cast<int>(ch.outcomes.size());
    out << "\n## Chapter " << ch.chapter << "\n\n";
    out << "| | reached | never |\n|---|---|---|\n";
    out << "| rows | " << Count(ch.rowsReached, ch.rows) << " | " << ch.rows - ch.rowsReached << " |\n";
    out << "| choices | " << Count(ch.choicesReached, ch.choices) << " | " << ch.choices - ch.choicesReached << " |\n";
    out << "| replies | " << Count(ch.repliesReached, ch.replies) << " | " << ch.replies - ch.repliesReached << " |\n";
    out << "| outcomes | " << Count(outcomesReached, outcomes) << " | " << outcomes - outcomesReached << " |\n";
    if (!ch.outcomes.empty()) {
      out << "\n| outcome | row | reached by |\n|---|---|---|\n";
      for (const CoveredOutcome& o : ch.outcomes) {
        out << "| " << o.kind << " " << o.endId << " | " << o.row << " (" << Place(o.where) << ") | "
            << (o.seeds.empty() ? std::string("**never**")
                                : std::to_string(o.seeds.size()) + " seed(s): " + SomeSeeds(o.seeds))
            << " |\n";
      }
    }
    // Choices never reached get no lines of their own, as they are already among the rows. The
    // JSON report lists them separately.
    if (!ch.rowsNever.empty() || !ch.repliesNever.empty()) out << "\nNever reached:\n";
    for (const CoveredRow& r : ch.rowsNever) out << "- row " << r.id << " (" << Place(r.where) << ")\n";
    for (const CoveredReply& r : ch.repliesNever)
      out << "- reply " << r.reply << " of choice " << r.choice << " (" << Place(r.where) << ")\n";
  }
}

void PrintCoverageJson(const Coverage& c, std::ostream& out) {
  using nlohmann::json;
  // Takes the item by value and returns it with its place added, so an entry can be built and
  // pushed in one expression.
  const auto at = [](json item, const Where& w) {
    item["file"] = w.file;
    item["line"] = w.line;
    return item;
  };
  json doc;
  doc["playthroughs"] = c.playthroughs;
  doc["firstSeed"] = c.firstSeed;
  doc["rounds"] = c.rounds;
  doc["ended"] = {{"ending", c.endings}, {"stopped", c.stopped}, {"missing", c.missing}, {"cutOff", c.cutOff}};
  json stops = json::array();
  for (const Coverage::Stop& s : c.stops) stops.push_back({{"kind", StopKey(s.kind)}, {"row", s.row}, {"seeds", s.seeds}});
  doc["stops"] = stops;
  doc["outcomesNeverReached"] = c.OutcomesNeverReached();
  json chapters = json::array();
  for (const ChapterCoverage& ch : c.chapters) {
    json rows = json::array(), choices = json::array(), replies = json::array(), outcomes = json::array();
    for (const CoveredRow& r : ch.rowsNever) rows.push_back(at({{"id", r.id}}, r.where));
    for (const CoveredRow& r : ch.choicesNever) choices.push_back(at({{"id", r.id}}, r.where));
    for (const CoveredReply& r : ch.repliesNever)
      replies.push_back(at({{"choice", r.choice}, {"reply", r.reply}}, r.where));
    int outcomesReached = 0;
    for (const CoveredOutcome& o : ch.outcomes) {
      outcomesReached += o.seeds.empty() ? 0 : 1;
      // Unlike the table in the Markdown report, this gives the command slot and the full list of
      // seeds.
      outcomes.push_back(at({{"kind", o.kind}, {"end", o.endId}, {"row", o.row}, {"slot", o.slot},
                             {"reached", !o.seeds.empty()}, {"seeds", o.seeds}},
                            o.where));
    }
    chapters.push_back({
        {"chapter", ch.chapter},
        {"rows", {{"total", ch.rows}, {"reached", ch.rowsReached}, {"never", rows}}},
        {"choices", {{"total", ch.choices}, {"reached", ch.choicesReached}, {"never", choices}}},
        {"replies", {{"total", ch.replies}, {"reached", ch.repliesReached}, {"never", replies}}},
        {"outcomes", {{"total", ch.outcomes.size()}, {"reached", outcomesReached}, {"each", outcomes}}},
    });
  }
  doc["chapters"] = chapters;
  out << doc.dump(2) << "\n";
}

int CoverageCommand(const std::string& path, const CoverageOptions& options, bool json, std::ostream& out) {
  std::vector<Finding> problems;
  const Story story = IsDataFolder(path) ? LoadTables(path, &problems) : LoadSources(path);
  for (const Finding& p : problems) std::cerr << p.Text() << "\n";
  const Coverage coverage = RunCoverage(story, options);
  if (json) PrintCoverageJson(coverage, out);
  else PrintCoverage(coverage, out);
  return coverage.OutcomesNeverReached() > 0 ? 1 : 0;
}

}  // namespace story
