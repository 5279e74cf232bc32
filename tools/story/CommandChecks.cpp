// The four command slots of a row, checked by a rule table: what value each command and operand kind
// takes, and which pairs the game runs as nothing. The choice rows' cost lists live here too, since a
// choice row's value1 is its cost list.
#include <optional>

#include "LintChecks.h"
#include "Names.h"
#include "data/ScriptValues.h"

namespace story::lint {
namespace {

using vask::data::ScriptValues;

// What a slot's value must be.
enum class Value {
  Free,          // anything: the value is not read
  Nothing,       // the pair does nothing in the game
  AlwaysHolds,   // a condition that tests nothing
  Key,           // an integer naming a row of `table`
  EventId,       // an event id, written out
  EventOrOwn,    // an event id, or empty for the row's own id
  StatPair,      // "character,number"; the character must be a row of Character
  CharacterPair, // "character,character"; both must be rows of Character
  Background,    // a sprite
  AudioId,       // an audio id of the resources
  FadePreset,    // a preset number of Transition Data/
  InsertMark,    // in command1: the character whose stat the text shows
  Portrait,      // in command1 of a focused message: the portrait's picture id
};

constexpr int kAny = -1;
struct Rule {
  int cmd;
  int par;  // kAny: every operand kind not listed before it for the same command
  Value value;
  Table table = Table::Character;
  const char* what = "";  // the value's shape, for the message
};

// First match wins, so each command's catch-all comes last.
constexpr Rule kRules[] = {
    {cContains, pEvent, Value::EventId},
    {cContains, pAchievement, Value::Key, Table::Achievement},
    {cContains, pHistory, Value::Key, Table::History},
    {cContains, pRoute, Value::Key, Table::Route},
    {cContains, pCharacter, Value::Key, Table::Character},
    {cContains, kAny, Value::AlwaysHolds},
    {cIs, pCharacter, Value::StatPair, Table::Character, "character id, number"},
    {cIs, pCharToChar, Value::CharacterPair, Table::Character, "two character ids"},
    {cIs, kAny, Value::AlwaysHolds},
    {cBigger, pCharacter, Value::StatPair, Table::Character, "character id, number"},
    {cBigger, pCharToChar, Value::CharacterPair, Table::Character, "two character ids"},
    {cBigger, kAny, Value::AlwaysHolds},
    {cBiggerOrEqual, pCharacter, Value::StatPair, Table::Character, "character id, number"},
    {cBiggerOrEqual, pCharToChar, Value::CharacterPair, Table::Character, "two character ids"},
    {cBiggerOrEqual, kAny, Value::AlwaysHolds},
    {cLess, pCharacter, Value::StatPair, Table::Character, "character id, number"},
    {cLess, pCharToChar, Value::CharacterPair, Table::Character, "two character ids"},
    {cLess, kAny, Value::AlwaysHolds},
    {cLessOrEqual, pCharacter, Value::StatPair, Table::Character, "character id, number"},
    {cLessOrEqual, pCharToChar, Value::CharacterPair, Table::Character, "two character ids"},
    {cLessOrEqual, kAny, Value::AlwaysHolds},
    {cAdd, pCharacter, Value::StatPair, Table::Character, "character id, amount"},
    {cAdd, pEvent, Value::EventOrOwn},
    {cAdd, kAny, Value::Nothing},
    {cSub, pCharacter, Value::StatPair, Table::Character, "character id, amount"},
    {cSub, pEvent, Value::EventOrOwn},
    {cSub, kAny, Value::Nothing},
    {cSet, pEvent, Value::EventOrOwn},
    {cSet, pRoute, Value::Key, Table::Route},
    {cSet, pCharacter, Value::StatPair, Table::Character, "character id, value"},
    {cSet, pBackground, Value::Background},
    {cSet, kAny, Value::Nothing},
    {cUnlock, pAchievement, Value::Key, Table::Achievement},
    {cUnlock, pAchievementHint, Value::Key, Table::Achievement},
    {cUnlock, pHistory, Value::Key, Table::History},
    {cUnlock, pHistoryHint, Value::Key, Table::History},
    {cUnlock, pCharacter, Value::Key, Table::Character},
    {cUnlock, pCharacterInfo, Value::Key, Table::Information},
    {cUnlock, kAny, Value::Nothing},
    {cDisable, pCharacter, Value::Key, Table::Character},
    {cDisable, pHistory, Value::Key, Table::History},
    {cDisable, kAny, Value::Nothing},
    {cShow, pEnd, Value::Key, Table::End},
    {cShow, pDream, Value::Key, Table::End},
    {cShow, pDeath, Value::Key, Table::End},
    {cShow, pDream2, Value::Key, Table::End},
    {cShow, pPushAlram, Value::Key, Table::LanguageKOR},
    {cShow, kAny, Value::Nothing},
    {cPlay, pBGM, Value::AudioId},
    {cPlay, pEFM, Value::AudioId},
    {cPlay, kAny, Value::Nothing},
    {cStop, pBGM, Value::Free},
    {cStop, kAny, Value::Nothing},
    {cTransite, pFadeIn, Value::FadePreset},
    {cTransite, pFadeOut, Value::FadePreset},
    {cTransite, kAny, Value::Nothing},
    {cSnapToTop, kAny, Value::Free},
    {cInsert, kAny, Value::InsertMark},
    {cParam, kAny, Value::Portrait},
};

const Rule* RuleFor(int cmd, int par) {
  for (const Rule& r : kRules) {
    if (r.cmd == cmd && (r.par == par || r.par == kAny)) return &r;
  }
  return nullptr;
}

class SlotCheck {
 public:
  SlotCheck(Context& c, const Where& at, int kind, int slotNo) : c_(c), at_(at), kind_(kind), slotNo_(slotNo), slot_("command" + std::to_string(slotNo)) {}

  void Run(int cmd, int par, const std::string& value) {
    if (cmd < 0 || cmd > kLastCommand) {
      c_.Error(at_, slot_ + ": " + std::to_string(cmd) + " is not a command (" + NamesList(NameSet::Command) + ")");
      return;
    }
    if (par < 0 || par > kLastParameter) {
      c_.Error(at_, slot_ + ": param " + std::to_string(par) + " is not an operand kind (" + NamesList(NameSet::Parameter) + ")");
      return;
    }
    if (cmd == cNone) {
      // On a choice row value1 is the cost list; its command, if any, reads the same text.
      const bool costSlot = IsChoice(kind_) && slotNo_ == 1;
      if ((par != pNone || !value.empty()) && !costSlot) c_.Warning(at_, slot_ + " is empty but has an operand or a value; it does nothing");
      return;
    }
    const Rule* rule = RuleFor(cmd, par);
    if (!rule) return;
    const std::string pairName = NameOf(NameSet::Command, cmd) + " with " + NameOf(NameSet::Parameter, par);
    switch (rule->value) {
      case Value::Free: break;
      case Value::Nothing: c_.Warning(at_, slot_ + ": " + pairName + " does nothing"); break;
      case Value::AlwaysHolds: c_.Warning(at_, slot_ + ": " + pairName + " always holds; it tests nothing"); break;
      case Value::Key: Key(value, rule->table); break;
      case Value::EventId: Event(value, false); break;
      case Value::EventOrOwn: Event(value, true); break;
      case Value::StatPair:
      case Value::CharacterPair: {
        auto p = ScriptValues::ParsePair(value);
        if (!p) {
          c_.Error(at_, slot_ + ": " + Quote(value) + " is not a pair of integers such as 3,15 (" + rule->what + ")");
          break;
        }
        Character(p->first);
        if (rule->value == Value::CharacterPair) Character(p->second);
        break;
      }
      case Value::Background:
        c_.Sprite(at_, value, slot_ + " background");
        if (value.empty()) c_.Error(at_, slot_ + ": Set Background names no picture");
        break;
      case Value::AudioId:
        if (value.empty()) c_.Error(at_, slot_ + ": Play names no audio id");
        else c_.Audio(at_, value, slot_);
        break;
      case Value::FadePreset: {
        auto v = ScriptValues::ParseInt(value);
        if (!v) c_.Error(at_, slot_ + ": " + Quote(value) + " is not an integer (a fade preset number)");
        else if (c_.res && !c_.res->fadePresets.count(static_cast<int>(*v))) c_.Error(at_, slot_ + ": fade preset " + std::to_string(*v) + " is not in Transition Data/");
        break;
      }
      case Value::InsertMark:
        if (slotNo_ != 1) c_.Warning(at_, slot_ + ": Insert only marks a row in command1; here it does nothing");
        else Key(value, Table::Character);
        break;
      case Value::Portrait:
        if (slotNo_ != 1 || kind_ != kFocused) {
          c_.Warning(at_, slot_ + ": Param only names the portrait in command1 of a NormalDialog_Focused row; here it does nothing");
        } else {
          Key(value, Table::SourceList);  // the portrait is a picture id
        }
        break;
    }
  }

 private:
  void Key(const std::string& value, Table table) {
    auto v = ScriptValues::ParseInt(value);
    if (!v) {
      c_.Error(at_, slot_ + ": " + Quote(value) + " is not an integer (a " + Context::Name(table) + " id)");
    } else if (!c_.Has(table, static_cast<int>(*v))) {
      c_.Error(at_, slot_ + ": " + std::to_string(*v) + " names no row of " + Context::Name(table));
    }
  }
  void Character(int id) {
    if (!c_.Has(Table::Character, id)) c_.Error(at_, slot_ + ": character " + std::to_string(id) + " names no row of Character");
  }
  // Add, Sub and Set take the row's own id for an empty value; Contains needs the id written out.
  void Event(const std::string& value, bool ownIdAllowed) {
    auto id = ScriptValues::ParseInt(value);
    if (!id) {
      if (!ownIdAllowed) c_.Error(at_, slot_ + ": " + Quote(value) + " is not an integer (an event id)");
      else if (!value.empty()) c_.Warning(at_, slot_ + ": " + Quote(value) + " is not an event id; the row's own id is used");
      return;
    }
    if (!c_.Has(Table::Events, static_cast<int>(*id))) c_.Warning(at_, slot_ + ": event " + std::to_string(*id) + " names no row of Events");
  }

  Context& c_;
  const Where& at_;
  int kind_;
  int slotNo_;
  std::string slot_;
};

void CheckCostList(Context& c, const Where& at, const std::string& value, int options) {
  if (value.empty()) return;
  auto parts = ScriptValues::SplitFields(value);
  for (const std::string& p : parts) {
    auto v = ScriptValues::ParseInt(p);
    if (!v) {
      c.Error(at, "ticket cost list " + Quote(value) + ": " + Quote(p) + " is not a cost type (" + NamesList(NameSet::TicketCost) + ")");
    } else if (*v < 0 || *v > 4) {
      c.Error(at, "ticket cost list " + Quote(value) + ": " + std::to_string(*v) + " is not a cost type (0 to 4)");
    }
  }
  if (static_cast<int>(parts.size()) > options) {
    c.Warning(at, "ticket cost list " + Quote(value) + " has " + std::to_string(parts.size()) + " entries for " + std::to_string(options) + " option(s)");
  }
}

}  // namespace

void CheckRowCommands(Context& c, const ChatData& r, const Where& at) {
  const int kind = static_cast<int>(r.type);
  const Slots slots(r);
  bool hasCondition = false;
  for (int cmd : slots.cmd) hasCondition = hasCondition || IsCondition(cmd);
  if (r.selectIndexRandom && (IsChoice(kind) || kind == kRandom)) {
    c.Warning(at, "selectIndexRandom does nothing on a " + NameOf(NameSet::NodeType, kind) + " row");
  } else if (r.selectIndexRandom && hasCondition) {
    c.Warning(at, "selectIndexRandom is set: the row's conditions are not evaluated and choose nothing");
  }
  if (IsChoice(kind)) CheckCostList(c, at, r.value1, OptionCount(kind));
  for (int k = 0; k < 4; ++k) SlotCheck(c, at, kind, k + 1).Run(slots.cmd[k], slots.par[k], *slots.value[k]);
}

}  // namespace story::lint
