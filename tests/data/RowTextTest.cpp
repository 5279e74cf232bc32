// The 16-byte text of row fields: both sides of the 15 bytes kept in place, copies, moves, and texts
// assigned from inside themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "data/RowText.h"

namespace {

TEST(RowText, KeepsEveryLengthAndEndsInANul) {
  static_assert(sizeof(RowText) == 16);
  for (size_t n : {0u, 1u, 14u, 15u, 16u, 300u}) {
    SCOPED_TRACE(n);
    const std::string text(n, 'a' + static_cast<char>(n % 26));
    RowText t = text;
    EXPECT_EQ(t.size(), n);
    EXPECT_EQ(t.empty(), n == 0);
    EXPECT_EQ(t, text);
    EXPECT_EQ(std::strlen(t.c_str()), n);

    RowText copy = t;
    EXPECT_EQ(copy, t);
    copy = "x";  // the copy owns its bytes
    EXPECT_EQ(t, text);

    RowText moved = std::move(t);
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(t.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty and usable
    t = moved;
    EXPECT_EQ(t.str(), text);

    // Assignment across the inline size, both ways.
    RowText other = std::string(40, 'z');
    other = moved;
    EXPECT_EQ(other, text);
    other = "short";
    EXPECT_EQ(other, "short");
    RowText target = "abc";
    target = std::move(moved);
    EXPECT_EQ(target, text);
    target.clear();
    EXPECT_EQ(target, "");
    EXPECT_EQ(target.c_str()[0], '\0');
  }
}

TEST(RowText, AssignFromInsideItself) {
  const std::string longText = "0123456789abcdefghijklmnopqrstuvwxyz";
  struct Case {
    const char* what;
    std::string text;
    size_t from, count;
  };
  const Case cases[] = {
      {"in place to in place", "0123456789", 2, 5},
      {"heap to in place", longText, 3, 10},
      {"heap to heap", longText, 1, 30},
      {"whole", longText, 0, longText.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RowText t = c.text;
    t.assign(t.data() + c.from, c.count);
    EXPECT_EQ(t, c.text.substr(c.from, c.count));
  }
}

TEST(RowText, ComparesAndConvertsLikeAText) {
  const RowText a = "3,15";
  EXPECT_TRUE(a == "3,15");
  EXPECT_TRUE("3,15" == a);
  EXPECT_FALSE(a == "3,1");
  EXPECT_FALSE(a == RowText("3,150"));
  EXPECT_TRUE(a == std::string("3,15"));
  const std::string_view view = a;
  EXPECT_EQ(view, "3,15");
  const std::string copy = a;
  EXPECT_EQ(copy, "3,15");
  std::ostringstream out;
  out << a;
  EXPECT_EQ(out.str(), "3,15");
  EXPECT_EQ(RowText(std::string("a\0b", 3)).size(), 3u);  // bytes, not C strings
}

}  // namespace
