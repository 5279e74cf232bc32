#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include <algorithm>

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

// Past its size the file rolls over into numbered siblings and the oldest goes: never more than the files
// asked for, none much past the size, and the newest line is in the current file.
TEST(Log, FileRollsOverAndKeepsThreeFiles) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("tl_log_roll_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  constexpr size_t kMax = 4096;
  ASSERT_TRUE(engine::OpenLogFile((folder / "threadlight.log").string(), kMax, 3));
  const std::string filler(100, 'x');
  for (int i = 0; i < 400; ++i) engine::LogWarning("line " + std::to_string(i) + " " + filler);
  engine::LogWarning("the last line");

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
    EXPECT_LE(fs::file_size(entry.path()), kMax + 256) << entry.path();
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"threadlight.1.log", "threadlight.2.log", "threadlight.log"}));
  std::ifstream in(folder / "threadlight.log");
  std::string current((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(current.find("the last line"), std::string::npos);
  EXPECT_EQ(current.find("line 0 "), std::string::npos);
  // Back to a file of the usual size, so that later tests write where they expect.
  EXPECT_TRUE(engine::OpenLogFile((folder / "other.log").string()));
  fs::remove_all(folder);
}
