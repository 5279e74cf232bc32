#pragma once
// Names of the enumerations that sources write by name: row kinds, commands, operand kinds, positions,
// timeline row types and ticket cost types. Parsing also accepts a plain decimal number.
#include <optional>
#include <string>
#include <string_view>

namespace story {

enum class NameSet { NodeType, Command, Parameter, Position, TimelineType, TicketCost };

// The value of a name (case-insensitive) or of a decimal number; nothing when neither.
std::optional<int> ParseName(NameSet set, std::string_view text);
// The name of a value, or its decimal digits when it has none.
std::string NameOf(NameSet set, int value);
// The names of a set, for error messages ("Blank, NormalDialog, ...").
std::string NamesList(NameSet set);

}  // namespace story
