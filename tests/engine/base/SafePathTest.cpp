/*
 * Checks the filter that keeps names inside a given folder, first by its yes or no answer, then
 * through JoinConfined, which returns the joined path or an empty result and logs a warning.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/SafePath.h"

TEST(SafePath, OnlyRelativeNamesInsideTheFolderPass) {
  // The explicit length of 3 keeps the zero byte inside the string. "Images/" has 7 bytes, so 248
  // more make 255, the longest name that passes, and 249 make 256.
  struct Case {
    std::string name;
    bool ok;
  } cases[] = {
      {"Images/bg_1.png", true}, {"a..b/c", true},     {"..", false},         {"../x", false},
      {"a/../../x", false},      {"/etc/passwd", false}, {"C:/x", false},       {"a\\b", false},
      {std::string("a\0b", 3), false}, {"", false},
      {"Images/" + std::string(248, 'a'), true}, {"Images/" + std::string(249, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::IsConfinedName(c.name), c.ok) << c.name;
}

TEST(SafePath, RefusalIsLogged) {
  engine::LogCapture log;
  EXPECT_EQ(engine::JoinConfined("/res", "Sounds/a.ogg", "resources"), "/res/Sounds/a.ogg");
  EXPECT_FALSE(engine::JoinConfined("/res", "../secret", "resources"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "resources: refused name \"../secret\""));
  // A huge name is refused without being logged whole.
  EXPECT_FALSE(engine::JoinConfined("/res", "Images/" + std::string(1 << 20, 'x'), "resources"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "bytes, longer than 255)"));
  for (const std::string& line : log.Texts()) EXPECT_LT(line.size(), 200u);
}
