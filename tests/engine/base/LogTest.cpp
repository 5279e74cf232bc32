#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/Log.h"

TEST(Log, CaptureSeesLevelsAndTextFromAnyThread) {
  engine::LogCapture capture;
  engine::LogInfo("hello");
  engine::LogWarning("id:3 / Table.History is none !!");
  std::thread([] { engine::LogError("from a worker"); }).join();
  auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
  EXPECT_EQ(lines[1].text, "id:3 / Table.History is none !!");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "worker"));
  EXPECT_FALSE(capture.Contains(engine::LogLevel::Info, "worker"));
}

TEST(Log, CaptureEndsWithItsScope) {
  auto outer = std::make_unique<engine::LogCapture>();
  {
    engine::LogCapture inner;
    engine::LogInfo("both");
    EXPECT_EQ(inner.Count("both"), 1u);
  }
  engine::LogInfo("outer only");
  EXPECT_EQ(outer->Texts(), (std::vector<std::string>{"both", "outer only"}));
}

TEST(Log, FileGetsLines) {
  auto path = std::filesystem::temp_directory_path() / "tl_log_test.log";
  std::filesystem::remove(path);
  ASSERT_TRUE(engine::OpenLogFile(path.string()));
  engine::LogWarning("written to the file");
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("[warning] written to the file"), std::string::npos);
}
