// The registry's key index under key patterns that defeat weak hashing, and its file order.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "data/RowDictionary.h"
#include "data/rows/ChatData.h"
#include "data/rows/Events.h"

namespace {

Events Ev(int32_t num) {
  Events e;
  e.num = num;
  e.informationCode = num ^ 0x5A5A;
  return e;
}

TEST(RowDictionary, EveryKeyIsFoundWhateverItsPattern) {
  struct Pattern {
    const char* what;
    int64_t first, stride;
    int count;
    bool reserve;
  };
  const Pattern patterns[] = {
      {"chat ids", 10000100, 10, 20000, false},
      {"stride 256", 0, 256, 5000, false},
      {"stride 65536", -100 * 65536LL, 65536, 3000, true},
      {"descending", 2000000000, -7, 5000, true},
      {"negative and positive", -2500, 1, 5000, false},
  };
  for (const Pattern& p : patterns) {
    SCOPED_TRACE(p.what);
    RowDictionary<Events> d;
    if (p.reserve) d.Reserve(p.count / 2);  // a guess too small must still work
    for (int i = 0; i < p.count; ++i) ASSERT_TRUE(d.Add(Ev(static_cast<int32_t>(p.first + i * p.stride))));
    ASSERT_EQ(d.Count(), static_cast<size_t>(p.count));
    for (int i = 0; i < p.count; ++i) {
      const int32_t key = static_cast<int32_t>(p.first + i * p.stride);
      const Events* row = d.Find(key);
      ASSERT_NE(row, nullptr) << key;
      EXPECT_EQ(row->informationCode, key ^ 0x5A5A);
    }
    EXPECT_FALSE(d.Add(Ev(static_cast<int32_t>(p.first))));
    EXPECT_EQ(d.Find(static_cast<int32_t>(p.first + p.count * p.stride)), nullptr);
    int i = 0;
    for (const Events& e : d) {
      ASSERT_EQ(e.num, static_cast<int32_t>(p.first + i * p.stride));
      ++i;
    }
  }
}

TEST(RowDictionary, PointersStayValidWhileRowsAreAdded) {
  RowDictionary<Events> d;
  d.Add(Ev(1));
  const Events* first = d.Find(1);
  for (int i = 2; i < 10000; ++i) d.Add(Ev(i));
  EXPECT_EQ(d.Find(1), first);
  EXPECT_EQ(first->num, 1);
  RowDictionary<Events> moved = std::move(d);
  EXPECT_EQ(moved.Find(1), first);
  EXPECT_EQ(d.Count(), 0u);
  EXPECT_EQ(d.Find(1), nullptr);
}

// Room reserved for a big chapter comes as one block (large enough for huge pages); rows past the guess,
// rows filled in place and a move all keep working, and every row is destroyed and freed once.
TEST(RowDictionary, LargeReservationAndRowsBeyondIt) {
  constexpr int kReserved = 30000, kRows = 31000;
  RowDictionary<ChatData> d;
  d.Reserve(kReserved);
  const ChatData* first = nullptr;
  for (int i = 0; i < kRows; ++i) {
    const int32_t key = 10000100 + i * 10;
    if (i % 2 == 0) {
      ChatData row;
      row.num = key;
      row.value1 = std::string(40, 'v');  // on the heap: a row never destroyed would leak it
      row.nextIndices = {1, 2, 3, 4, 5};
      ASSERT_TRUE(d.Add(std::move(row)));
    } else {
      ASSERT_EQ(d.FillNext([key](ChatData& row) {
        row.num = key;
        return true;
      }), RowDictionary<ChatData>::Filled::Added);
    }
    if (i == 0) first = d.Find(key);
  }
  RowDictionary<ChatData> moved = std::move(d);
  ASSERT_EQ(moved.Count(), static_cast<size_t>(kRows));
  EXPECT_EQ(moved.Find(10000100), first);
  for (int i = 0; i < kRows; i += 997) {
    const ChatData* row = moved.Find(10000100 + i * 10);
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(row, &moved.At(static_cast<size_t>(i)));
    EXPECT_EQ(row->nextIndices.size(), i % 2 == 0 ? 5u : 0u);
  }
  EXPECT_EQ(d.Find(10000100), nullptr);
  d.Reserve(10);  // a moved-from dictionary is empty and usable
  EXPECT_TRUE(d.Add(ChatData{}));
}

TEST(RowDictionary, KeyZeroAndEmptyDictionary) {
  RowDictionary<Events> d;
  EXPECT_EQ(d.Find(0), nullptr);
  EXPECT_TRUE(d.Empty());
  EXPECT_TRUE(d.Add(Ev(0)));
  EXPECT_TRUE(d.ContainsKey(0));
  EXPECT_FALSE(d.Add(Ev(0)));
}

TEST(RowDictionary, RowsFilledInPlaceLeaveNoGapsWhenSomeAreNotKept) {
  // Rejections at every position, chunk ends included: incomplete rows, present keys, a throwing fill.
  RowDictionary<Events> d;
  std::vector<int32_t> kept;
  for (int32_t i = 0; i < 5000; ++i) {
    const int32_t key = i % 7 == 3 ? i - 3 : i;  // every seventh row repeats a key
    const bool complete = i % 11 != 5;
    if (i % 13 == 6) {
      EXPECT_THROW(d.FillNext([](Events&) -> bool { throw std::runtime_error("no"); }), std::runtime_error);
    }
    const auto filled = d.FillNext([&](Events& row) {
      EXPECT_EQ(row.num, 0);  // every row starts out default-constructed
      row.num = key;
      row.informationCode = i;
      return complete;
    });
    const bool present = std::find(kept.begin(), kept.end(), key) != kept.end();
    using F = RowDictionary<Events>::Filled;
    EXPECT_EQ(filled, !complete ? F::No : present ? F::Duplicate : F::Added) << i;
    if (filled == F::Added) kept.push_back(key);
  }
  // Plain adds continue in the same chunks.
  ASSERT_TRUE(d.Add(Ev(-1)));
  kept.push_back(-1);
  ASSERT_EQ(d.Count(), kept.size());
  size_t index = 0;
  for (const Events& e : d) {
    ASSERT_EQ(e.num, kept[index]) << index;
    EXPECT_EQ(&d.At(index), d.Find(e.num));
    ++index;
  }
  ASSERT_NE(d.Find(7), nullptr);
  EXPECT_EQ(d.Find(7)->informationCode, 7);  // the first row with key 7 stays, not row 10's repeat
}

}  // namespace
