#pragma once
// What the chat player does with each row, for a headless run that prints it (--autoplay --trace): the rows
// it shows, the effect of each command it runs and the changes those commands make to the player's state.
// Nothing is installed in normal play.
#include <cstdint>

#include "chat/interp/ChatInterpreter.h"

namespace vask::chat {

struct StateChange {
  enum class Kind : uint8_t {
    EventSet,      // event `id`
    EventCleared,  // event `id`
    EventsCleared, // every event (an ending)
    Stat,          // character `id`'s stat, `before` -> `after`
    StatsReset,    // every stat back to its default
    Route,         // route `id` unlocked
  };
  Kind kind = Kind::EventSet;
  int id = 0;
  int before = 0;
  int after = 0;
};

// OnRow: a row is about to be shown; OnEffect: one of its commands has run (after the OnChange calls of the
// changes it made).
class PlayTrace : public ChatObserver {
 public:
  virtual void OnChange(const StateChange& change) { (void)change; }
};

// The trace installed last; null removes it.
void InstallPlayTrace(PlayTrace* trace);
PlayTrace* InstalledPlayTrace();

}  // namespace vask::chat
