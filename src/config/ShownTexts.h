#pragma once
// The interface texts the screens choose while they run, each with the boxes it shows in: a popup's message
// or buttons, the store's status line, the notification banner, the title's loading line. The screens take
// these ids by name and `story lint --resources` lays every text out in its boxes with the game's text
// layout, so what the game shows and what the lint checks cannot part.
#include <array>
#include <cstddef>
#include <string_view>

namespace vask::global {

// Where a text shows; one bit each, as a text may show in several.
enum TextBox : unsigned {
  kPopupMessage = 1u << 0,
  kPopupButton = 1u << 1,
  kStatusLine = 1u << 2,
  kBanner = 1u << 3,
  kLoadingLine = 1u << 4,
  kBannerMessage = 1u << 5,  // the story's own messages: the interface text a row's Show PushAlram names
};

// How the lint finds a box in the templates: the text object(s) a component's field names, and the
// component's field holding the width the box grows to ("": the object's own box, which does not grow).
struct TextBoxPlace {
  TextBox box;
  std::string_view what;  // the box in the lint's messages
  std::string_view component;
  std::string_view field;
  std::string_view widthField;
  std::string_view suffix;  // what the screen shows after the text, at its longest
};

inline constexpr TextBoxPlace kTextBoxPlaces[] = {
    {kPopupMessage, "popup message", "PopupMessage", "mainText", "mainTextMaxWidth", ""},
    {kPopupButton, "popup button", "PopupMessage", "buttons", "buttonTextMaxWidth", ""},
    {kStatusLine, "status line", "StoreUIComponent", "rewardedAdStatus", "", ""},
    {kBanner, "banner", "NotificationUtility", "text", "", ""},
    {kLoadingLine, "loading line", "LoadingUIComponent", "loadingText", "", "..."},  // up to three dots
    {kBannerMessage, "banner", "NotificationUtility", "text2", "", ""},
};

enum class Shown {
  SetTitleQuestion,
  HistoryUnlocked,
  Confirm,
  Decline,
  Yes,
  No,
  Waiting,
  ReviewFollowUp,
  ReviewFollowUpYes,
  ReviewFollowUpNo,
  ReviewQuestion,
  ReviewYes,
  ReviewNo,
  FeedbackQuestion,
  FeedbackYes,
  FeedbackNo,
  CloudSaveQuestion,
  CloudSaveDone,
  CloudSaveFailed,
  CloudLoadQuestion,
  CloudLoadDone,
  LanguageQuestion,
  CloudLoadFailed,
  WaitingVideo,
  WaitingPurchase,
  PurchaseServiceFailed,
  PurchaseFailed,
  PurchaseDone,
  Restored,
  Unavailable,
  TicketsGranted,
  StoreNotice,
  ShortOfTickets,
  ShortOfTicketsStore,
  ShortOfTicketsClose,
  CheckpointQuestion,
  AchievementUnlocked,
  Notice,
  TitleLoading,
  PurchasePending,
  NextAdIn,
  DailyAdLimit,
  ChapterLocked,
  BrokenSave,
  Count
};

struct ShownText {
  Shown name;
  int id;  // the interface text (Table::Language)
  unsigned boxes;
};

inline constexpr std::array<ShownText, static_cast<std::size_t>(Shown::Count)> kShownTexts{{
    {Shown::SetTitleQuestion, 17, kPopupMessage},
    {Shown::HistoryUnlocked, 20, kBanner},
    {Shown::Confirm, 22, kPopupButton},
    {Shown::Decline, 23, kPopupButton},
    {Shown::Yes, 24, kPopupButton},
    {Shown::No, 25, kPopupButton},
    {Shown::Waiting, 27, kPopupMessage},
    {Shown::ReviewFollowUp, 28, kPopupMessage},
    {Shown::ReviewFollowUpYes, 29, kPopupButton},
    {Shown::ReviewFollowUpNo, 30, kPopupButton},
    {Shown::ReviewQuestion, 31, kPopupMessage},
    {Shown::ReviewYes, 32, kPopupButton},
    {Shown::ReviewNo, 33, kPopupButton},
    {Shown::FeedbackQuestion, 34, kPopupMessage},
    {Shown::FeedbackYes, 35, kPopupButton},
    {Shown::FeedbackNo, 36, kPopupButton},
    {Shown::CloudSaveQuestion, 39, kPopupMessage},
    {Shown::CloudSaveDone, 40, kPopupMessage},
    {Shown::CloudSaveFailed, 41, kPopupMessage},
    {Shown::CloudLoadQuestion, 42, kPopupMessage},
    {Shown::CloudLoadDone, 43, kPopupMessage},
    {Shown::LanguageQuestion, 44, kPopupMessage},
    {Shown::CloudLoadFailed, 45, kPopupMessage},
    {Shown::WaitingVideo, 49, kPopupMessage},
    {Shown::WaitingPurchase, 50, kPopupMessage},
    {Shown::PurchaseServiceFailed, 51, kPopupMessage},
    {Shown::PurchaseFailed, 52, kPopupMessage},
    {Shown::PurchaseDone, 53, kPopupMessage},
    {Shown::Restored, 55, kPopupMessage},
    {Shown::Unavailable, 56, kPopupMessage},
    {Shown::TicketsGranted, 57, kPopupMessage},
    {Shown::StoreNotice, 59, kPopupMessage},
    {Shown::ShortOfTickets, 60, kPopupMessage},
    {Shown::ShortOfTicketsStore, 61, kPopupButton},
    {Shown::ShortOfTicketsClose, 62, kPopupButton},
    {Shown::CheckpointQuestion, 63, kPopupMessage},
    {Shown::AchievementUnlocked, 65, kBanner},
    {Shown::Notice, 72, kPopupMessage},
    {Shown::TitleLoading, 77, kLoadingLine},
    {Shown::PurchasePending, 90, kPopupMessage},
    {Shown::NextAdIn, 91, kPopupMessage | kStatusLine},
    {Shown::DailyAdLimit, 92, kPopupMessage | kStatusLine},
    {Shown::ChapterLocked, 95, kPopupMessage},
    {Shown::BrokenSave, 96, kPopupMessage},
}};

constexpr bool EveryNameInItsPlace() {
  for (std::size_t i = 0; i < kShownTexts.size(); ++i)
    if (static_cast<std::size_t>(kShownTexts[i].name) != i || kShownTexts[i].boxes == 0) return false;
  return true;
}
static_assert(EveryNameInItsPlace(), "kShownTexts lists every Shown once, in its order, each with a box");

constexpr int TextId(Shown name) { return kShownTexts[static_cast<std::size_t>(name)].id; }

// Table columns whose rows' texts a box shows while the game runs, with what the screen puts around them.
struct ShownColumn {
  std::string_view column;  // "Table.field"
  TextBox box;
  int before;               // an interface text on the line above (-1: none)
  std::string_view after;   // what follows on the same line, at its widest
};

inline constexpr ShownColumn kShownColumns[] = {
    {"Character.notiTextID", kBanner, -1, "  -100"},  // a stat change: the name and the change
    {"Achievement.informationCode", kBanner, TextId(Shown::AchievementUnlocked), ""},  // bold, under the unlock line
};

}  // namespace vask::global
