#pragma once
// A paid reply and its charge, made crash-safe. The pick is written to the save as a mark together with the
// position the chat moved on to (one durable step); then the charge is applied to the balance in the
// preferences together with the number of the last mark charged (one write). A mark not yet charged (the
// game stopped between the two) is charged at the next start; a mark is charged once whatever happens, and
// the position past the choice means the reply is never picked (and paid) again for it.
#include <cstdint>
#include <string_view>

namespace vask::economy {

class PaidPick {
 public:
  // "AutoSavedGameData.bytes": "<serial>,<choice id>,<reply index>,<cost>,<owner>".
  static constexpr std::string_view MarkKey = "PaidPickMark";
  // Preferences: the serial of the last mark charged, and the token that tells this device's marks.
  static constexpr std::string_view ChargedKey = "PaidPickCharged";
  static constexpr std::string_view OwnerKey = "PaidPickOwner";

  struct Mark {
    int64_t serial = 0;
    int choiceId = 0;
    int index = 0;
    int cost = 0;
    int64_t owner = 0;
  };

  // Records the pick with the position as it is now in memory (past the choice), then charges it. False
  // (logged; charged all the same, since the chat went on) when the save could not be written.
  static bool Record(int choiceId, int index, int cost);
  // Charges the saved mark if it was not yet (at start-up; harmless at any time).
  static void SettleOpenMark();
  // The mark in the save; none when there is none or it cannot be read.
  static bool ReadMark(Mark& mark);
};

}  // namespace vask::economy
