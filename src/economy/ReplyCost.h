#pragma once
// The ticket cost of a choice's replies: a choice row's value1 lists one TICKET_COST per reply, separated by
// commas. From chapter 5 on a reply with a cost is charged, and only such a charge can stop a reply: one the
// balance cannot pay for opens the two-button popup that leads to the store.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/ShownTexts.h"

namespace vask::economy {

class ReplyCost {
 public:
  // Chapters up to this one charge nothing.
  static constexpr int LastFreeChapter = 4;

  // Pieces of `value1` that parse as whole numbers, in order; none when value1 is absent (empty).
  static std::optional<std::vector<int>> CostList(const std::string& value1);
  // The cost shown on reply `index`'s badge: the listed type's cost, else FREE's.
  static int BadgeCost(const std::optional<std::vector<int>>& list, int index);
  // The cost charged when reply `index` is picked: the listed type's cost, else TICKET_DEFAULT_COST_AMOUNT.
  static int ChargeCost(const std::optional<std::vector<int>>& list, int index);
  // The badge ("-" and the cost) shows only for a cost above 0 from chapter 5 on.
  static bool BadgeVisible(int cost, int chatId);
  static std::string BadgeText(int cost) { return "-" + std::to_string(cost); }
  static bool Charges(int chatId);
  // A charge is due: a cost above 0 from chapter 5 on.
  static bool ChargeDue(int cost, int chatId);

  // Picking reply `index` (after the select sound and with the reply buttons made non-interactable): with a
  // charge due and too few tickets, the popup (interface text 60, buttons 61 and 62; the first opens the
  // store through its Show; both call `enableButtons` and close it) and false; otherwise `moveOn` (the chat
  // goes on with the reply), then a due charge recorded with the position it moved to (PaidPick), the
  // counter refreshed, and true.
  static bool TryPay(const std::string& value1, int index, int chatId, std::function<void()> enableButtons,
                     std::function<void()> moveOn = {});

  static constexpr int NeedTicketTextId = global::TextId(global::Shown::ShortOfTickets);
  static constexpr int OpenStoreTextId = global::TextId(global::Shown::ShortOfTicketsStore);
  static constexpr int CancelTextId = global::TextId(global::Shown::ShortOfTicketsClose);
};

}  // namespace vask::economy
