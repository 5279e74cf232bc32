#pragma once
// The arithmetic of the chat list's bottom padding, which page breaks, a choice's removal and a focused
// message raise so that new messages fill the view from the top while older ones stay where they were.
// Heights and spacing in list units; the chat player sets what these answer on the list.
#include <optional>

#include "chat/ChatTranscript.h"

namespace vask::chat {

struct ChatListLayout {
  static constexpr float DefaultBottomPadding = 100.0f;

  // The take-back of every layout: a padding above the default loses the last entry's height and the
  // spacing (and the name cell above it with its spacing), rounded up and never below the default. Nothing
  // to take back (padding at the default, empty transcript): no answer.
  static std::optional<float> TakeBackPadding(float padding, const ChatTranscript& transcript, float spacing);
  // SnapToTop(lastCell): the view's height, less the last entry and its name cell when `lastCell` is set,
  // the current row is no Blank and the transcript has entries; rounded up.
  static float SnapToTopPadding(float viewHeight, const ChatTranscript& transcript, bool lastCell, bool blankRow);
  // The page-break command: the view's height, plus the last entry and its name cell, which the following
  // layout takes back; after a Blank row they are left in, so the view ends up empty. Rounded up.
  static float PageBreakPadding(float viewHeight, const ChatTranscript& transcript, bool blankRow);
  // A reply was picked: before its choice cell goes, the padding grows by the cell's height, at most to
  // the view's height; rounded up.
  static float ChoiceRemovedPadding(float padding, const ChatTranscript& withChoice, float viewHeight);
  // After the choice cell went: what the next layout will take back (the new last entry, its name cell, and
  // the spacing the choice stood at) is added, so the messages above the choice stay in place. No answer for
  // an empty transcript.
  static std::optional<float> KeepPlaceAfterChoice(float padding, const ChatTranscript& withoutChoice, float spacing);
  // A focused message covers the bottom of the view: its picture's fixed height and its padding, rounded up.
  static float FocusedPadding(float imageHeight, float contentPadding);
};

}  // namespace vask::chat
