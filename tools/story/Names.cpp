#include "Names.h"

#include <array>
#include <charconv>
#include <span>

namespace story {
namespace {

struct Entry {
  const char* name;
  int value;
};

constexpr Entry kNodeTypes[] = {
    {"Blank", 0}, {"NormalDialog", 1}, {"Monolog", 2}, {"Animation", 3}, {"Select", 4},
    {"SystemMessage", 5}, {"Image", 6}, {"Artifact", 7}, {"Stat", 8}, {"Image_ForcePopup", 9},
    {"Blank_Playsound", 10}, {"NormalDialog_Focused", 11}, {"SystemMessage2", 12}, {"Select3", 13},
    {"Select4", 14}, {"Select1", 15}, {"Space", 16}, {"AchievementImg", 17}, {"Random", 18},
};
constexpr Entry kCommands[] = {
    {"None", 0}, {"Contains", 1}, {"Unlock", 2}, {"Show", 3}, {"Set", 4}, {"Play", 5}, {"Stop", 6},
    {"Add", 7}, {"Sub", 8}, {"Is", 9}, {"Bigger", 10}, {"BiggerOrEqual", 11}, {"Less", 12},
    {"LessOrEqual", 13}, {"Transite", 14}, {"SnapToTop", 15}, {"Insert", 16}, {"Disable", 17}, {"Param", 18},
};
constexpr Entry kParameters[] = {
    {"None", 0}, {"Event", 1}, {"Achievement", 2}, {"History", 3}, {"End", 4}, {"Dream", 5}, {"Death", 6},
    {"Route", 7}, {"BGM", 8}, {"EFM", 9}, {"Character", 10}, {"CharToChar", 11}, {"Prologue", 12},
    {"Dream2", 13}, {"PushAlram", 14}, {"AchievementHint", 15}, {"HistoryHint", 16}, {"CharacterInfo", 17},
    {"Background", 18}, {"FadeIn", 19}, {"FadeOut", 20},
};
// "Centre" is accepted for writers who spell it so; "Center" is what decompile writes.
constexpr Entry kPositions[] = {{"Center", 0}, {"Left", 1}, {"Right", 2}, {"Centre", 0}};
constexpr Entry kTimelineTypes[] = {{"LEFT", 0}, {"RIGHT", 1}, {"END", 2}, {"NONE", 3}};
constexpr Entry kTicketCosts[] = {{"FREE", 0}, {"ONE", 1}, {"BASIC", 2}, {"PREMIUM", 3}, {"DELUXE", 4}};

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
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
  return std::nullopt;
}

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
    for (size_t k = 0; k < i; ++k) alias = alias || entries[k].value == entries[i].value;
    if (alias) continue;
    if (!out.empty()) out += ", ";
    out += entries[i].name;
  }
  return out;
}

}  // namespace story
