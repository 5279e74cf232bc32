/*
 * Translates between the names that sources write and the integers behind them, in both
 * directions. Each NameSet has a constant table of entries, which EntriesOf selects and ParseName,
 * NameOf and NamesList search from the front. The order inside a table therefore matters where two
 * names share a value: the first is the one written out. A new enumerator needs an entry here to
 * be read and written by name; until then its number still works.
 */
#include "Names.h"

#include <array>
#include <charconv>
#include <span>

#include "config/TICKET_COST.h"
#include "data/rows/TagManager.h"

namespace story {
namespace {

struct Entry {
  const char* name;
  int value;
};

// The values are the table vocabulary's; only the spelling of the names lives here.
using NT = TagManager::Table::Tag::NodeType;
using CM = TagManager::Table::Tag::Command;
using PA = TagManager::Table::Tag::Parameter;
template <class E>
constexpr int V(E e) { return static_cast<int>(e); }

constexpr Entry kNodeTypes[] = {
    {"Blank", V(NT::Blank)}, {"NormalDialog", V(NT::NormalDialog)}, {"Monolog", V(NT::Monolog)},
    {"Animation", V(NT::Animation)}, {"Select", V(NT::Select)}, {"SystemMessage", V(NT::SystemMessage)},
    {"Image", V(NT::Image)}, {"Artifact", V(NT::Artifact)}, {"Stat", V(NT::Stat)},
    {"Image_ForcePopup", V(NT::Image_ForcePopup)}, {"Blank_Playsound", V(NT::Blank_Playsound)},
    {"NormalDialog_Focused", V(NT::NormalDialog_Focused)}, {"SystemMessage2", V(NT::SystemMessage2)},
    {"Select3", V(NT::Select3)}, {"Select4", V(NT::Select4)}, {"Select1", V(NT::Select1)}, {"Space", V(NT::Space)},
    {"AchievementImg", V(NT::AchievementImg)}, {"Random", V(NT::Random)},
};
constexpr Entry kCommands[] = {
    {"None", V(CM::None)}, {"Contains", V(CM::Contains)}, {"Unlock", V(CM::Unlock)}, {"Show", V(CM::Show)},
    {"Set", V(CM::Set)}, {"Play", V(CM::Play)}, {"Stop", V(CM::Stop)}, {"Add", V(CM::Add)}, {"Sub", V(CM::Sub)},
    {"Is", V(CM::Is)}, {"Bigger", V(CM::Bigger)}, {"BiggerOrEqual", V(CM::BiggerOrEqual)}, {"Less", V(CM::Less)},
    {"LessOrEqual", V(CM::LessOrEqual)}, {"Transite", V(CM::Transite)}, {"SnapToTop", V(CM::SnapToTop)},
    {"Insert", V(CM::Insert)}, {"Disable", V(CM::Disable)}, {"Param", V(CM::Param)},
};
constexpr Entry kParameters[] = {
    {"None", V(PA::None)}, {"Event", V(PA::Event)}, {"Achievement", V(PA::Achievement)},
    {"History", V(PA::History)}, {"End", V(PA::End)}, {"Dream", V(PA::Dream)}, {"Death", V(PA::Death)},
    {"Route", V(PA::Route)}, {"BGM", V(PA::BGM)}, {"EFM", V(PA::EFM)}, {"Character", V(PA::Character)},
    {"CharToChar", V(PA::CharToChar)}, {"Prologue", V(PA::Prologue)}, {"Dream2", V(PA::Dream2)},
    {"PushAlram", V(PA::PushAlram)}, {"AchievementHint", V(PA::AchievementHint)},
    {"HistoryHint", V(PA::HistoryHint)}, {"CharacterInfo", V(PA::CharacterInfo)},
    {"Background", V(PA::Background)}, {"FadeIn", V(PA::FadeIn)}, {"FadeOut", V(PA::FadeOut)},
};
// "Centre" is accepted for writers who spell it so; "Center" is what decompile writes.
constexpr Entry kPositions[] = {{"Center", 0}, {"Left", 1}, {"Right", 2}, {"Centre", 0}};
constexpr Entry kTimelineTypes[] = {{"LEFT", 0}, {"RIGHT", 1}, {"END", 2}, {"NONE", 3}};
using TC = vask::global::TICKET_COST;
constexpr Entry kTicketCosts[] = {
    {"FREE", V(TC::FREE)}, {"ONE", V(TC::ONE)}, {"BASIC", V(TC::BASIC)}, {"PREMIUM", V(TC::PREMIUM)}, {"DELUXE", V(TC::DELUXE)}};

// The spans point at constants with static storage, so they stay valid after the return. A value
// outside the enumeration gets an empty span, which leaves ParseName only numbers and NameOf only
// digits.
std::span<const Entry> EntriesOf(NameSet set) {
  switch (set) {
    case NameSet::NodeType: return kNodeTypes;
    case NameSet::Command: return kCommands;
    case NameSet::Parameter: return kParameters;
    case NameSet::Position: return kPositions;
    case NameSet::TimelineType: return kTimelineTypes;
    case NameSet::TicketCost: return kTicketCosts;
  }
  return {};
}

// Folds only ASCII letters, where adding 32 turns 'A' (65) into 'a' (97); other bytes must match
// exactly, whatever the locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<int> ParseName(NameSet set, std::string_view text) {
  for (const Entry& e : EntriesOf(set)) {
    if (EqualsNoCase(e.name, text)) return e.value;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: for "12a" parsing stops at the a, so end falls short and
  // nothing is returned. An overflow sets ec and fails as well. The number is not checked against
  // the set, so one without a name passes.
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
  return std::nullopt;
}

// The digits given for an unnamed value are something ParseName reads back to the same value.
std::string NameOf(NameSet set, int value) {
  for (const Entry& e : EntriesOf(set)) {
    if (e.value == value) return e.name;
  }
  return std::to_string(value);
}

std::string NamesList(NameSet set) {
  std::string out;
  auto entries = EntriesOf(set);
  for (size_t i = 0; i < entries.size(); ++i) {
    bool alias = false;
    // Skips a name whose value an earlier entry has: among the positions, Centre repeats the 0 of
    // Center, giving "Center, Left, Right".
    for (size_t k = 0; k < i; ++k) alias = alias || entries[k].value == entries[i].value;
    if (alias) continue;
    if (!out.empty()) out += ", ";
    out += entries[i].name;
  }
  return out;
}

}  // namespace story
