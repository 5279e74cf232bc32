/*
 * Computes bottom paddings for the chat list from entry heights, the view height and the spacing.
 * The functions are pure and work as a pair of moves: some raise the padding, and TakeBackPadding
 * lowers it again as messages arrive. What one adds must match what the other subtracts, or older
 * messages jump.
 */
#include "chat/ChatListLayout.h"

#include <algorithm>
#include <cmath>

namespace vask::chat {

namespace {

// The entry before the last is the last one's name cell, so the two are measured as one block.
bool NameCellBeforeLast(const ChatTranscript& transcript) {
  const size_t count = transcript.size();
  return count >= 2 && transcript[count - 2].isNameCell;
}

}  // namespace

// With padding 800, a last entry of 120 and spacing 10 the answer is 670; a name cell of 60 above
// it makes that 600. A padding of 150 would fall to 20 and is held at 100.
std::optional<float> ChatListLayout::TakeBackPadding(float padding, const ChatTranscript& transcript, float spacing) {
  if (!(padding > DefaultBottomPadding) || transcript.empty()) return std::nullopt;
  float e = padding - transcript.back().height - spacing;
  if (NameCellBeforeLast(transcript)) e -= transcript[transcript.size() - 2].height + spacing;
  return std::max(DefaultBottomPadding, std::ceil(e));
}

// Spacing is not subtracted here, unlike in TakeBackPadding.
float ChatListLayout::SnapToTopPadding(float viewHeight, const ChatTranscript& transcript, bool lastCell,
                                       bool blankRow) {
  float c = viewHeight;
  if (lastCell && !blankRow && !transcript.empty()) {
    c -= transcript.back().height;
    if (NameCellBeforeLast(transcript)) c -= transcript[transcript.size() - 2].height;
  }
  return std::ceil(c);
}

// For a view of 800 and a last block of 180 this gives 800, or 980 after a Blank row.
float ChatListLayout::PageBreakPadding(float viewHeight, const ChatTranscript& transcript, bool blankRow) {
  const float lastHeight = transcript.LastHeightWithNameCell();
  float c = viewHeight + lastHeight;
  if (!blankRow && !transcript.empty()) c -= lastHeight;
  return std::ceil(c);
}

// A choice of 300 over padding 100 gives 400 in a view of 800; over padding 600 the sum of 900 is
// cut to 800.
float ChatListLayout::ChoiceRemovedPadding(float padding, const ChatTranscript& withChoice, float viewHeight) {
  const float last = withChoice.empty() ? 0.0f : withChoice.back().height;
  return std::ceil(std::min(last + padding, viewHeight));
}

// Padding 400, a new last entry of 120 and spacing 10 give 540. The next TakeBackPadding subtracts
// 130 and leaves 410, so only the spacing of the removed choice remains.
std::optional<float> ChatListLayout::KeepPlaceAfterChoice(float padding, const ChatTranscript& withoutChoice,
                                                          float spacing) {
  if (withoutChoice.empty()) return std::nullopt;
  float back = withoutChoice.back().height + 2 * spacing;
  if (NameCellBeforeLast(withoutChoice)) back += withoutChoice[withoutChoice.size() - 2].height + spacing;
  return padding + back;
}

float ChatListLayout::FocusedPadding(float imageHeight, float contentPadding) {
  return std::ceil(imageHeight + contentPadding);
}

}  // namespace vask::chat
