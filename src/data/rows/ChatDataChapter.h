#pragma once
// The chat-script tables of the chapters: ChatData1 … ChatData16 share the layout of ChatData and differ only
// in their file name.
#include <array>
#include <string_view>

#include "data/rows/ChatData.h"

namespace rows_detail {
// "<prefix><n><suffix>" as a constant, for the file names of the chapter tables.
template <size_t P, size_t S>
constexpr auto ChapterName(const char (&prefix)[P], int n, const char (&suffix)[S]) {
  std::array<char, P + S + 2> out{};
  size_t k = 0;
  for (size_t i = 0; i + 1 < P; ++i) out[k++] = prefix[i];
  if (n >= 10) out[k++] = static_cast<char>('0' + n / 10);
  out[k++] = static_cast<char>('0' + n % 10);
  for (size_t i = 0; i + 1 < S; ++i) out[k++] = suffix[i];
  return out;
}
template <class A>
constexpr std::string_view View(const A& a) {
  size_t n = 0;
  while (n < a.size() && a[n] != 0) ++n;
  return std::string_view(a.data(), n);
}
}  // namespace rows_detail

template <int N>
class ChatDataChapter : public ChatData {
  static_assert(N >= 1 && N <= 99);
  static constexpr auto kName = rows_detail::ChapterName("ChatData", N, "");

 public:
  static constexpr int Chapter = N;
  static constexpr std::string_view TableName() { return rows_detail::View(kName); }
};

using ChatData1 = ChatDataChapter<1>;
using ChatData2 = ChatDataChapter<2>;
using ChatData3 = ChatDataChapter<3>;
using ChatData4 = ChatDataChapter<4>;
using ChatData5 = ChatDataChapter<5>;
using ChatData6 = ChatDataChapter<6>;
using ChatData7 = ChatDataChapter<7>;
using ChatData8 = ChatDataChapter<8>;
using ChatData9 = ChatDataChapter<9>;
using ChatData10 = ChatDataChapter<10>;
using ChatData11 = ChatDataChapter<11>;
using ChatData12 = ChatDataChapter<12>;
using ChatData13 = ChatDataChapter<13>;
using ChatData14 = ChatDataChapter<14>;
using ChatData15 = ChatDataChapter<15>;
using ChatData16 = ChatDataChapter<16>;
// The developer chapter (a generated sample chapter, `story generate`).
using ChatData99 = ChatDataChapter<99>;
