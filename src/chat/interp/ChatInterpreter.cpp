/*
 * Plays a chat script row by row against a ChatState. Run looks up the row at the state's current
 * id, picks its successor, applies the four command slots through Apply and then lets MoveTo
 * advance the id, until a choice, an outcome, a chapter change, an end, a missing row or the row
 * limit hands control back. Pick resolves a choice through TakeReply and resumes Run. The id in
 * the state is the only play position, and the loaded rows sit in tables shared by all
 * interpreters.
 */
#include "chat/interp/ChatInterpreter.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/BinaryReader.h"
#include "data/ScriptValues.h"
#include "data/Table.h"
#include "data/TableParser.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vask::chat {

using data::ScriptValues;
using Effect = CommandEffect::Kind;

namespace {

std::optional<int> ParseInt(std::string_view text) { return ScriptValues::ParseInt(text); }

// The integer value, or the current chat id when it does not parse.
int IdOrCurrent(const ChatState& state, std::string_view value) { return ParseInt(value).value_or(state.Id()); }

// The integer value; when it does not parse, `message` is logged and 0 is used.
int IdReported(std::string_view value, std::string_view message) {
  if (auto id = ParseInt(value)) return *id;
  engine::LogWarning(message);
  // The caller still acts on this 0, so an unreadable id does not cancel the command.
  return 0;
}

// The two fields of a stat comparison; logs and answers nothing when it cannot read them.
std::optional<std::pair<int, int>> ComparisonPair(std::string_view value, bool lengthWithFields) {
  const auto fields = ScriptValues::SplitPair(value);
  if (!fields) {
    // The flag changes the log wording only; both branches answer nothing. BiggerOrEqual is the
    // one command that sets it.
    if (lengthWithFields) {
      const std::vector<std::string> all = ScriptValues::SplitFields(value);
      std::vector<engine::FormatArg> args(all.begin(), all.end());
      engine::LogWarning(engine::FormatArgs("values.Length is wrong value :{0} !!!!!", args));
    } else {
      engine::LogWarning("The value is incomplete");
    }
    return std::nullopt;
  }
  const auto a = ParseInt(fields->first);
  const auto b = ParseInt(fields->second);
  if (!a || !b) {
    engine::LogWarning("Cannot parse the value to int");
    return std::nullopt;
  }
  return std::make_pair(*a, *b);
}

// With fields 3 and 10, Character tests the stat of character 3 against the number 10, while
// CharToChar tests it against the stat of character 10. An unreadable pair fails the condition,
// which turns the row to its second successor.
template <class Holds>
bool Compare(const ChatState& state, Parameter param, std::string_view value, bool lengthWithFields, Holds holds) {
  const auto pair = ComparisonPair(value, lengthWithFields);
  if (!pair) return false;
  // Another operand kind names no characters: no stat is read (an event id is no character index).
  if (param == Parameter::Character) return holds(state.GetCharacterStat(pair->first), pair->second);
  if (param == Parameter::CharToChar)
    return holds(state.GetCharacterStat(pair->first), state.GetCharacterStat(pair->second));
  // Reached only with a readable pair; the condition then holds whatever the numbers are.
  return true;
}

bool Contains(const ChatState& state, Parameter param, std::string_view value) {
  switch (param) {
    case Parameter::Event:
    case Parameter::Achievement:
    case Parameter::History:
    case Parameter::Route:
    case Parameter::Character: break;
    // An operand that cannot be looked up holds before its value is parsed, so a malformed value
    // there is not logged.
    default: return true;
  }
  const auto id = ParseInt(value);
  if (!id) {
    engine::LogWarning(engine::Format("CheckCondition vlaue wrong!!!/ID:{0}", state.Id()));
    engine::LogWarning("Cannot parse the value to int");
    return false;
  }
  // The switch above let five operands through, so the default here can only be Character.
  switch (param) {
    case Parameter::Event: return state.GetEventContains(*id);
    case Parameter::Achievement: return state.GetAchievementState(*id);
    // An entry that was unlocked and later disabled counts as absent.
    case Parameter::History: return state.GetHistoryState(*id) && !state.GetHistoryDisableState(*id);
    case Parameter::Route: return state.GetRouteState(*id);
    default: return state.GetCharacterActivate(*id);
  }
}

constexpr std::string_view kIdMessage = "Cannot parse the value to integer type.";

}  // namespace

// The state is held by reference and has to outlive the interpreter.
ChatInterpreter::ChatInterpreter(ChatState& state, Options options)
    : state_(state), options_(options), random_(options.seed) {}

size_t ChatInterpreter::LoadChapter(std::string_view bytes) {
  // The old rows go before the new ones are read, so no row pointer, nor an effect's value that
  // views into a row, may be kept across a load.
  Table::ClearChatDataTables();
  BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return ParseChatRowsInPlace<::ChatData>(reader).rows;
}

const ChatData* ChatInterpreter::Row(int id) { return Table::ChatData().Find(id); }

const ::End* ChatInterpreter::EndRow(int id) {
  const ::End* row = Table::End().Find(id);
  if (!row) engine::LogError(engine::Format("id:{0} / Table.End is none !!", id));
  return row;
}

// The count must be at least 1, because 0 - 1 wraps to the largest size_t; both callers rule out
// an empty list first. The bounds are inclusive, so a count of 3 draws 0, 1 or 2. How the draw
// maps to an index is up to the standard library, so another one may give other picks for the same
// seed.
size_t ChatInterpreter::RandomIndex(size_t count) {
  return std::uniform_int_distribution<size_t>(0, count - 1)(random_);
}

// ---- Conditions and successors ----

bool ChatInterpreter::HasCommand(Command kind) {
  // Only the two ends are compared, so the registered kinds must stay contiguous in the enum, from
  // None to Disable.
  const int value = static_cast<int>(kind);
  return value >= static_cast<int>(Command::None) && value <= static_cast<int>(Command::Disable);
}

bool ChatInterpreter::Condition(Command kind, Parameter param, std::string_view value) const {
  switch (kind) {
    case Command::Contains: return Contains(state_, param, value);
    case Command::Is: return Compare(state_, param, value, false, [](int a, int b) { return a == b; });
    case Command::Bigger: return Compare(state_, param, value, false, [](int a, int b) { return a > b; });
    case Command::BiggerOrEqual: return Compare(state_, param, value, true, [](int a, int b) { return a >= b; });
    case Command::Less: return Compare(state_, param, value, false, [](int a, int b) { return a < b; });
    case Command::LessOrEqual: return Compare(state_, param, value, false, [](int a, int b) { return a <= b; });
    // A row can mix tests with effects, so an effect slot has to count as passed for
    // ChooseSuccessor to go on to the next slot.
    default: return true;
  }
}

int ChatInterpreter::ChooseSuccessor(const ChatData& row) {
  const auto& next = row.nextIndices;
  // Unlike DrawRandomSuccessor this draws from the unfiltered list, so an entry of 0 can come up
  // and end the flow.
  if (row.selectIndexRandom) return next.empty() ? 0 : static_cast<int>(next[RandomIndex(next.size())]);
  // Unknown kinds are reported in a pass of their own, because the test loop below stops at the
  // first failure and would miss later slots. The warning does not affect the choice, as an
  // unknown kind holds.
  for (int slot = 1; slot <= 4; ++slot) {
    const Command kind = CommandOf(row, slot);
    if (!HasCommand(kind)) engine::LogWarning(engine::Format("Command {0} is Not Contain !!!", CommandName(kind)));
  }
  // With successors 20 and 30, a slot 1 that holds and a slot 2 that fails give 30, and slots 3
  // and 4 are not tested.
  bool held = true;
  for (int slot = 1; slot <= 4 && held; ++slot)
    held = Condition(CommandOf(row, slot), ParameterOf(row, slot), ValueOf(row, slot));
  if (next.empty()) {
    engine::LogWarning(engine::Format("ID:{0}/nextIndices is null !!! ", row.num));
    return 0;
  }
  if (held) return static_cast<int>(next[0]);
  if (next.size() > 1) return static_cast<int>(next[1]);
  // A failed condition with no second successor ends the flow at this row.
  engine::LogWarning(engine::Format("ID:{0}/nextIndices has no entry for a failed condition !!! ", row.num));
  return 0;
}

int ChatInterpreter::DrawRandomSuccessor(const ChatData& row) {
  // Counting first and walking the list again gives an even draw without building a list of
  // candidates. For entries 0, 41, 0, 57 there are two candidates; a pick of 1 drops to 0 at 41
  // and matches at 57. The cast to int also excludes entries too large for an int, which turn
  // negative.
  size_t candidates = 0;
  for (uint32_t entry : row.nextIndices)
    if (static_cast<int>(entry) > 0) ++candidates;
  int next = 0;
  if (candidates > 0) {
    size_t pick = RandomIndex(candidates);
    for (uint32_t entry : row.nextIndices) {
      if (static_cast<int>(entry) <= 0) continue;
      if (pick-- == 0) {
        next = static_cast<int>(entry);
        break;
      }
    }
  }
  if (next == 0)
    engine::LogWarning(engine::Format("{0} nextChatId is 0 !!!!!", row.num));
  else if (options_.trace)
    engine::LogInfo(engine::Format("{0} nextChatId is {1} !!!!!", row.num, next));
  return next;
}

// ---- Effects ----

CommandEffect ChatInterpreter::RunCommand(const ChatData& row, int slot) {
  return Apply(CommandOf(row, slot), ParameterOf(row, slot), ValueOf(row, slot));
}

// The kind picks the case and the operand its target. A combination without a case leaves the
// state as it is and answers None, except under Transite, which answers Skip.
CommandEffect ChatInterpreter::Apply(Command kind, Parameter param, std::string_view value) {
  CommandEffect effect;
  switch (kind) {
    case Command::Disable:
      if (param == Parameter::Character) state_.SetCharacterLock(IdReported(value, kIdMessage));
      if (param == Parameter::History) state_.SetHistoryDisableState(IdReported(value, kIdMessage), true);
      break;
    case Command::Unlock:
      switch (param) {
        case Parameter::Achievement: state_.SetAchievementState(IdReported(value, kIdMessage), true); break;
        case Parameter::History: {
          const int id = IdReported(value, kIdMessage);
          // The disabled flag has to be cleared as well, or a Contains test on this entry would go
          // on failing after the unlock.
          state_.SetHistoryDisableState(id, false);
          state_.SetHistoryState(id, true);
          break;
        }
        case Parameter::Character: state_.SetCharacterUnLock(IdReported(value, kIdMessage)); break;
        case Parameter::AchievementHint: state_.SetAchievementHintState(IdReported(value, kIdMessage), true); break;
        case Parameter::HistoryHint: state_.SetHistoryHintState(IdReported(value, kIdMessage), true); break;
        case Parameter::CharacterInfo: state_.SetCharacterInfoAddList(IdReported(value, kIdMessage)); break;
        default: break;
      }
      break;
    case Command::Set:
      switch (param) {
        // An unreadable value still marks an event here, whereas Route and Character below ignore
        // one.
        case Parameter::Event: state_.SetEventContains(IdOrCurrent(state_, value)); break;
        case Parameter::Route:
          if (auto id = ParseInt(value)) state_.SetRouteState(*id, true);
          break;
        case Parameter::Character:
          if (auto pair = ScriptValues::ParsePair(value)) state_.SetCharacterStat(pair->first, pair->second);
          break;
        case Parameter::Background:
          if (options_.trace) engine::LogInfo("Process Background > " + std::string(value));
          state_.SetBackGroundImg(value);
          effect.kind = Effect::Background;
          effect.value = value;
          break;
        default: break;
      }
      break;
    case Command::Add:
    case Command::Sub: {
      const bool add = kind == Command::Add;
      if (param == Parameter::Character) {
        // Sub adds the negated amount: fields 3 and 5 change the stat of character 3 by -5. An
        // unreadable pair changes nothing.
        if (auto pair = ScriptValues::ParsePair(value))
          state_.AdjustCharacterStat(pair->first, add ? pair->second : -pair->second);
      } else if (param == Parameter::Event) {
        if (add)
          state_.SetEventContains(IdOrCurrent(state_, value));
        else
          state_.UnsetEventContains(IdOrCurrent(state_, value));
      }
      break;
    }
    case Command::Play:
      if (param == Parameter::BGM) {
        state_.SetBackgroundMusicHistory(value);
        effect.kind = Effect::PlayMusic;
        effect.value = value;
      } else if (param == Parameter::EFM) {
        // Unlike music, a sound effect is not recorded in the state.
        effect.kind = Effect::PlayEffect;
        effect.value = value;
      }
      break;
    case Command::Stop:
      if (param == Parameter::BGM) {
        state_.SetBackgroundMusicHistory("");
        effect.kind = Effect::StopMusic;
      }
      break;
    case Command::Show: {
      // Operands that show nothing leave here, before their value is parsed or reported.
      switch (param) {
        case Parameter::End:
        case Parameter::Dream:
        case Parameter::Death:
        case Parameter::Dream2:
        case Parameter::PushAlram: break;
        default: return effect;
      }
      // An unreadable value leaves 0, and the effect is still produced: the End row lookup then
      // runs with 0.
      int id = 0;
      if (auto parsed = ParseInt(value)) {
        id = *parsed;
      } else {
        engine::LogWarning("Command.Show/ value :" + std::string(value) + " check !!!!" +
                           engine::Format("ID : {0}", state_.Id()));
        engine::LogWarning("Cannot parse the value to integer type");
      }
      effect.id = id;
      switch (param) {
        case Parameter::End: {
          state_.SetClearCount(state_.ClearCount() + 1);
          // Without its End row (logged) the card still shows and leads on; with no restart point to go
          // to, play resumes at the current row.
          if (const ::End* end = EndRow(id)) state_.SetId(end->resetID);
          state_.ResetCharactersStat();
          // Called once the restart id and the reset stats are in place, so the save sees the
          // restarted state and not the row that ended the play.
          state_.SaveOutcome(true);
          state_.SetBackgroundMusicHistory("");
          effect.kind = Effect::End;
          break;
        }
        case Parameter::Dream:
          // Dream and Death leave the clear count and the stats alone and pass false to
          // SaveOutcome; only End touches all three.
          if (const ::End* end = EndRow(id)) state_.SetId(end->resetID);
          state_.SaveOutcome(false);
          state_.SetBackgroundMusicHistory("");
          effect.kind = Effect::Dream;
          break;
        case Parameter::Death:
          // The music history is cleared before SaveOutcome here but after it in End and Dream, so
          // the state differs at the moment of the call.
          state_.SetBackgroundMusicHistory("");
          if (const ::End* end = EndRow(id)) state_.SetId(end->resetID);
          state_.SaveOutcome(false);
          effect.kind = Effect::Death;
          break;
        case Parameter::Dream2:
          state_.SetBackgroundMusicHistory("");
          // Neither a restart nor a save: the id stays put, and the successor already chosen is
          // still followed.
          effect.kind = Effect::Interlude;
          break;
        default: effect.kind = Effect::Notice; break;
      }
      break;
    }
    case Command::Transite: {
      if (param != Parameter::FadeOut && param != Parameter::FadeIn) {
        effect.kind = Effect::Skip;
        break;
      }
      const int current = state_.Id();
      if (auto parsed = ParseInt(value)) {
        effect.id = *parsed;
      } else {
        engine::LogWarning(engine::Format("{0}/Transite value:{1} is wrong!!", current, value));
        engine::LogWarning("Cannot parse the value to integer value");
      }
      // The fade lasts the current row's delay, not divided by the chat speed.
      const ChatData* row = Row(current);
      // When the current id has no row, the fade gets a length of 0.
      effect.seconds = row ? row->delay : 0.0f;
      effect.kind = param == Parameter::FadeOut ? Effect::FadeOut : Effect::FadeIn;
      break;
    }
    case Command::SnapToTop: effect.kind = Effect::SnapToTop; break;
    default: break;  // None, the conditions, Insert, and kinds without an entry
  }
  return effect;
}

ChatInterpreter::ReplySlots ChatInterpreter::TakeReply(const ChatData& row, int reply) {
  const auto& next = row.nextIndices;
  const NodeType kind = KindOf(row);
  if (kind == NodeType::Select) {
    if (reply == 0) {
      if (!next.empty()) state_.SetId(static_cast<int>(next[0]));
      return {1, 2};
    }
    // With entries 10, 11 and 20 this moves to 20. With only 10 and 11 the id stays on the choice,
    // yet slots 3 and 4 are still answered and run.
    if (reply == 1) {
      if (next.size() > 2) state_.SetId(static_cast<int>(next[2]));
      return {3, 4};
    }
    // The default slots are 1 to 0, so the caller's loop runs no command.
    return {};
  }
  // A negative reply has to stop here: -1 would pass the last test below and ask for slot 0.
  if (!IsChoice(kind) || reply < 0) return {};
  if (next.size() > static_cast<size_t>(reply)) state_.SetId(static_cast<int>(next[static_cast<size_t>(reply)]));
  // Reply 3 runs slot 4, the last one. A higher reply has no slot, though the id has already moved
  // if the row has an entry for it.
  if (reply <= 3) return {reply + 1, reply + 1};
  return {};
}

ChatInterpreter::Move ChatInterpreter::MoveTo(int next, bool endAtZero) {
  // This comes before the chapter comparison, which would treat 0 as an ordinary id.
  if (endAtZero && next == 0) return Move::Stop;
  if (ChapterOf(next) != ChapterOf(state_.Id())) return Move::Chapter;
  state_.SetId(next);
  return Move::Row;
}

// ---- Headless play ----

namespace {

// These kinds stop a headless run. Interlude also comes from Show but is not among them, so play
// goes on past it.
bool IsOutcome(Effect kind) { return kind == Effect::End || kind == Effect::Dream || kind == Effect::Death; }

}  // namespace

ChatStop ChatInterpreter::Run(ChatObserver* observer, int maxRows) {
  for (int rows = 0; rows < maxRows; ++rows) {
    const int id = state_.Id();
    const ChatData* row = Row(id);
    if (!row) return {ChatStop::Kind::Missing, id};
    const NodeType kind = KindOf(*row);
    if (!IsKnownKind(kind)) return {ChatStop::Kind::Ended, id};
    if (options_.trace)
      engine::LogInfo(engine::Format("ChatData ID: {0} ,TYPE:{1}, command:{2},{3},{4}", row->num, row->type,
                                     row->command1, row->command2, row->command3));
    if (observer) observer->OnRow(*row);
    // The slots of a choice belong to its replies, so they are left for Pick to run.
    if (IsChoice(kind)) return {ChatStop::Kind::Choice, id, OptionCount(kind)};

    const bool random = kind == NodeType::Random;
    // Chosen before the commands run: an event set by this row cannot satisfy a Contains test in
    // the same row, only in later ones.
    const int next = random ? DrawRandomSuccessor(*row) : ChooseSuccessor(*row);
    ChatStop outcome{ChatStop::Kind::Outcome, id};
    // An outcome does not cut the loop short. The remaining slots still apply, and if two of them
    // give an outcome, the later one is reported.
    for (int slot = 1; slot <= 4; ++slot) {
      const CommandEffect effect = RunCommand(*row, slot);
      if (observer) observer->OnEffect(*row, slot, effect);
      if (IsOutcome(effect.kind)) {
        outcome.outcome = effect.kind;
        outcome.endId = effect.id;
      }
    }
    // MoveTo compares with the id as the commands left it, which after an outcome is the restart
    // id; a successor of 0 on an ordinary row leaves that id in place.
    const Move move = MoveTo(next, !random);
    if (outcome.outcome != Effect::None) return outcome;
    if (move == Move::Stop) return {ChatStop::Kind::Ended, id};
    // A Random row passes endAtZero as false, so its 0 can arrive as a chapter change and is
    // turned into an end here. A real change reports the successor's id, not this row's.
    if (move == Move::Chapter) return next == 0 ? ChatStop{ChatStop::Kind::Ended, id} : ChatStop{ChatStop::Kind::ChapterChange, next};
  }
  // The id is that of the next row, not yet played, so another Run carries on from there.
  return {ChatStop::Kind::Limit, state_.Id()};
}

ChatStop ChatInterpreter::Pick(int reply, ChatObserver* observer, int maxRows) {
  // Copied before TakeReply moves the state, so that an outcome names the choice row.
  const int id = state_.Id();
  const ChatData* row = Row(id);
  if (!row) return {ChatStop::Kind::Missing, id};
  if (!IsChoice(*row)) return {ChatStop::Kind::Ended, id};
  // The id moves before the slots run, so a command that reads the current id, such as a fade
  // taking its length from the row's delay, sees the reply's successor.
  const ReplySlots slots = TakeReply(*row, reply);
  ChatStop outcome{ChatStop::Kind::Outcome, id};
  for (int slot = slots.first; slot <= slots.last; ++slot) {
    const CommandEffect effect = RunCommand(*row, slot);
    if (observer) observer->OnEffect(*row, slot, effect);
    if (IsOutcome(effect.kind)) {
      outcome.outcome = effect.kind;
      outcome.endId = effect.id;
    }
  }
  if (outcome.outcome != Effect::None) return outcome;
  // If the reply moved nowhere, the id still names this choice and Run stops at it again at once.
  return Run(observer, maxRows);
}

}  // namespace vask::chat
