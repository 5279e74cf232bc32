#pragma once
// The chat-text tables of the chapters: Chat1KOR, and Chat2KOR … Chat16KOR built on it. They share the layout
// of ChatLanguage and differ only in their file name.
#include <string_view>

#include "data/rows/ChatDataChapter.h"
#include "data/rows/ChatLanguage.h"

class Chat1KOR : public ChatLanguage {
 public:
  static constexpr int Chapter = 1;
  static constexpr std::string_view TableName() { return "Chat1KOR"; }
};

template <int N>
class ChatKORChapter : public Chat1KOR {
  static_assert(N >= 2 && N <= 99);
  static constexpr auto kName = rows_detail::ChapterName("Chat", N, "KOR");

 public:
  static constexpr int Chapter = N;
  static constexpr std::string_view TableName() { return rows_detail::View(kName); }
};

using Chat2KOR = ChatKORChapter<2>;
using Chat3KOR = ChatKORChapter<3>;
using Chat4KOR = ChatKORChapter<4>;
using Chat5KOR = ChatKORChapter<5>;
using Chat6KOR = ChatKORChapter<6>;
using Chat7KOR = ChatKORChapter<7>;
using Chat8KOR = ChatKORChapter<8>;
using Chat9KOR = ChatKORChapter<9>;
using Chat10KOR = ChatKORChapter<10>;
using Chat11KOR = ChatKORChapter<11>;
using Chat12KOR = ChatKORChapter<12>;
using Chat13KOR = ChatKORChapter<13>;
using Chat14KOR = ChatKORChapter<14>;
using Chat15KOR = ChatKORChapter<15>;
using Chat16KOR = ChatKORChapter<16>;
using Chat99KOR = ChatKORChapter<99>;
