#include "chat/interp/ChatDisplaySteps.h"

namespace vask::chat {

namespace {

using S = DisplayStep;

constexpr S kBlank[] = {S::PopoverBlank, S::DelayUnlessSkipped, S::Continue};
constexpr S kRandom[] = {S::PopoverBlank, S::DelayUnlessSkipped, S::ContinueRandom};
// Played at once: no wait, the popover state untouched.
constexpr S kPlaysound[] = {S::Continue};
constexpr S kCell[] = {S::PopoverCell, S::DelayUnlessSkipped, S::AppendRow, S::LayOut, S::EndOfFrame, S::Continue};
// Over the chat, for one more delay; no entry.
constexpr S kMonolog[] = {S::DelayUnlessSkipped, S::ResumeIfPaused, S::PopoverMonolog, S::Delay, S::ReloadAtEnd,
                          S::Continue};
// The animation popover continues the chain when its animation ends.
constexpr S kAnimation[] = {S::CloseImageAndMonolog, S::SkipWhileAnimationShown, S::DelayUnlessSkipped,
                            S::PopoverAnimation, S::AppendEntry, S::LayOut};
// The choice cell continues the chain.
constexpr S kChoice[] = {S::DelayUnlessSkipped, S::NoteLastVisible, S::PopoverNone, S::AppendEntry, S::LayOutAsNoted,
                         S::DisablePlayPause};
// The list is laid out by the next row or when the popover closes.
constexpr S kForcePopup[] = {S::DelayUnlessSkipped, S::NoteLastVisible, S::PopoverImage, S::Delay, S::AppendRow,
                             S::Continue};
constexpr S kFocused[] = {S::SkipWhileFocusedShown, S::DelayUnlessSkipped, S::FocusedPadding, S::NoteLastVisible,
                          S::LayOutAsNoted, S::PopoverFocused, S::Delay, S::PopoverNoneUnlocked, S::AppendRow,
                          S::LayOutAsNoted, S::Continue};

}  // namespace

std::span<const DisplayStep> DisplayStepsOf(NodeType kind) {
  switch (kind) {
    case NodeType::Blank: return kBlank;
    case NodeType::Random: return kRandom;
    case NodeType::Blank_Playsound: return kPlaysound;
    case NodeType::NormalDialog:
    case NodeType::SystemMessage:
    case NodeType::Image:
    case NodeType::Artifact:
    case NodeType::Stat:
    case NodeType::SystemMessage2:
    case NodeType::Space:
    case NodeType::AchievementImg: return kCell;
    case NodeType::Monolog: return kMonolog;
    case NodeType::Animation: return kAnimation;
    case NodeType::Select:
    case NodeType::Select1:
    case NodeType::Select3:
    case NodeType::Select4: return kChoice;
    case NodeType::Image_ForcePopup: return kForcePopup;
    case NodeType::NormalDialog_Focused: return kFocused;
  }
  return {};
}

int DelaysOf(NodeType kind, bool skipped) {
  int delays = 0;
  for (const DisplayStep step : DisplayStepsOf(kind))
    if (step == DisplayStep::Delay || (step == DisplayStep::DelayUnlessSkipped && !skipped)) ++delays;
  return delays;
}

}  // namespace vask::chat
