// The inline-then-heap array behind a chat row's successors: growth, copies and moves on both sides of the
// inline size, with what the chat and the content tool do to it.
#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

#include "data/SmallArray.h"

namespace {

using Ids = SmallArray<uint32_t, 4>;

Ids Make(size_t n) {
  Ids ids;
  for (size_t i = 0; i < n; ++i) ids.push_back(static_cast<uint32_t>(100 + i));
  return ids;
}
std::vector<uint32_t> Values(const Ids& ids) { return {ids.begin(), ids.end()}; }
std::vector<uint32_t> Expected(size_t n) {
  std::vector<uint32_t> v(n);
  std::iota(v.begin(), v.end(), 100u);
  return v;
}

TEST(SmallArray, CopiesAndMovesKeepTheValuesOnBothSidesOfTheInlineSize) {
  for (size_t n : {0u, 1u, 4u, 5u, 33u}) {
    SCOPED_TRACE(n);
    Ids a = Make(n);
    ASSERT_EQ(a.size(), n);
    EXPECT_EQ(Values(a), Expected(n));
    EXPECT_EQ(a.capacity() > 4, n > 4);

    Ids copy = a;
    EXPECT_EQ(copy, a);
    copy.push_back(7);  // the copy owns its values
    EXPECT_EQ(Values(a), Expected(n));

    Ids moved = std::move(a);
    EXPECT_EQ(Values(moved), Expected(n));
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): a moved-from array is empty and usable
    a.push_back(1);
    EXPECT_EQ(a.size(), 1u);

    // Assignment over an array on the other side of the inline size.
    Ids big = Make(9), small = Make(2);
    big = moved;
    small = moved;
    EXPECT_EQ(big, moved);
    EXPECT_EQ(small, moved);
    Ids target = Make(6);
    target = std::move(moved);
    EXPECT_EQ(Values(target), Expected(n));
    target = target;  // self-assignment leaves it as it is
    EXPECT_EQ(Values(target), Expected(n));
  }
}

TEST(SmallArray, ResizeAssignAndCompare) {
  Ids ids = {1, 2, 3};
  ids.resize(6);  // new places hold zero, past the inline size
  EXPECT_EQ(Values(ids), (std::vector<uint32_t>{1, 2, 3, 0, 0, 0}));
  ids.resize(2);
  EXPECT_EQ(Values(ids), (std::vector<uint32_t>{1, 2}));
  ids.resize(3);
  EXPECT_EQ(ids[2], 0u);  // a place given up and taken again is zeroed too
  const uint32_t many[] = {9, 8, 7, 6, 5, 4, 3};
  ids.assign(many, 7);
  EXPECT_EQ(ids.front(), 9u);
  EXPECT_EQ(ids.back(), 3u);
  ids.assign(ids.data() + 1, 3);  // from its own values
  EXPECT_EQ(Values(ids), (std::vector<uint32_t>{8, 7, 6}));
  ids.clear();
  EXPECT_TRUE(ids.empty());
  EXPECT_NE(Ids({1, 2}), Ids({1, 2, 3}));
  EXPECT_NE(Ids({1, 2}), Ids({1, 3}));
  EXPECT_EQ(Ids{}, Ids({}));
}

}  // namespace
