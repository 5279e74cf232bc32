#pragma once
// How the chat player shows a row, one table of steps per row kind: the popover state, the waits, the
// transcript entries, the layouts and the continuation that plays on. The chat player runs them in order;
// the story tool's reading time counts their waits, so both follow this one table.
#include <cstdint>
#include <span>

#include "chat/interp/ScriptRow.h"

namespace vask::chat {

enum class DisplayStep : uint8_t {
  PopoverBlank,             // popover state BLANK, scroll lock applied
  PopoverCell,              // CHAT_CELL: every popover closes
  PopoverNone,              // NONE, scroll lock applied
  PopoverNoneUnlocked,      // NONE without the scroll lock (the focused popover closes)
  PopoverMonolog,           // the monologue popover shows the row
  PopoverAnimation,         // the animation popover starts loading the row's clip
  PopoverImage,             // the full-screen picture, snapping to the end on close as noted
  PopoverFocused,           // the focused message
  CloseImageAndMonolog,     // those two popovers close
  SkipWhileAnimationShown,  // an animation already showing needs no delay
  SkipWhileFocusedShown,    // nor a focused message already showing
  DelayUnlessSkipped,       // the row's delay over the chat speed, unless skipped (a tap ends it)
  Delay,                    // the same wait, always
  ResumeIfPaused,           // a monologue plays even when the player paused
  NoteLastVisible,          // whether the list shows its last entry, for the layouts below
  FocusedPadding,           // the bottom padding makes room for the focused popover
  AppendRow,                // the row's entry, with the name cell above it when the rule asks for one
  AppendEntry,              // the row's entry alone
  LayOut,                   // lay the list out snapped to its end
  LayOutAsNoted,            // lay it out, snapped to its end only if the last entry was visible
  ReloadAtEnd,              // reload the cells scrolled to the end
  EndOfFrame,               // wait for the end of the frame
  DisablePlayPause,         // the play and pause buttons go off until the reply
  Continue,                 // the plain continuation
  ContinueRandom,           // the random continuation
};

// The steps of a row kind; none for a kind outside the vocabulary (the chain ends there).
std::span<const DisplayStep> DisplayStepsOf(NodeType kind);

// How many times a row of this kind waits its delay over the chat speed: every Delay, and every
// DelayUnlessSkipped unless the row shows at once (as the row a reply leads to does).
int DelaysOf(NodeType kind, bool skipped);

}  // namespace vask::chat
