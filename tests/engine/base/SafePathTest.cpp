#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/SafePath.h"

TEST(SafePath, OnlyRelativeNamesInsideTheFolderPass) {
  struct Case {
    std::string name;
    bool ok;
  } cases[] = {
      {"Images/bg_1.png", true}, {"a..b/c", true},     {"..", false},         {"../x", false},
      {"a/../../x", false},      {"/etc/passwd", false}, {"C:/x", false},       {"a\\b", false},
      {std::string("a\0b", 3), false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::IsConfinedName(c.name), c.ok) << c.name;
}

TEST(SafePath, RefusalIsLogged) {
  engine::LogCapture log;
  EXPECT_EQ(engine::JoinConfined("/res", "Sounds/a.ogg", "resources"), "/res/Sounds/a.ogg");
  EXPECT_FALSE(engine::JoinConfined("/res", "../secret", "resources"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "resources: refused name \"../secret\""));
}
