// The headless script's wheel step: a point and a number of notches, and the message of a malformed one.
#include <gtest/gtest.h>

#include "app/Script.h"

namespace {

TEST(ScriptScroll, PointAndNotches) {
  std::string error;
  auto script = app::ParseScript("scroll 540 960 -5\nscroll 10 20 2.5\n", "s.txt", error);
  ASSERT_TRUE(script.has_value()) << error;
  ASSERT_EQ(script->steps.size(), 2u);
  EXPECT_EQ(script->steps[0].kind, app::ScriptStep::Kind::Scroll);
  EXPECT_FLOAT_EQ(script->steps[0].x, 540);
  EXPECT_FLOAT_EQ(script->steps[0].y, 960);
  EXPECT_FLOAT_EQ(script->steps[0].notches, -5);
  EXPECT_FLOAT_EQ(script->steps[1].notches, 2.5f);
  EXPECT_FALSE(app::ParseScript("wait 1\nscroll 1 2\n", "s.txt", error).has_value());
  EXPECT_EQ(error, "s.txt:2: scroll needs a canvas point \"X Y\" and the wheel notches (scroll 1 2)");
}

}  // namespace
