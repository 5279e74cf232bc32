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

// A name or text from data can be a megabyte: its line is cut, at a character boundary, and says how long it was.
TEST(Log, LongLinesAreCutAndSaySo) {
  struct Case {
    std::string line;
    size_t kept;  // bytes of the line before the note
  } cases[] = {
      {"refused name \"" + std::string(1 << 20, 'a') + "\"", engine::kMaxLogLineBytes},
      // 683 Hangul syllables of 3 bytes: a cut at 2048 would split the last one.
      {std::string(683 * 3, '\0'), 2046},
      {std::string(engine::kMaxLogLineBytes, 'b'), engine::kMaxLogLineBytes},
  };
  for (size_t i = 0; i < 683; ++i) cases[1].line.replace(i * 3, 3, "가");
  for (const Case& c : cases) {
    engine::LogCapture capture;
    engine::LogWarning(c.line);
    ASSERT_EQ(capture.Lines().size(), 1u);
    const std::string text = capture.Lines()[0].text;
    EXPECT_EQ(text.substr(0, c.kept), c.line.substr(0, c.kept));
    if (c.line.size() > engine::kMaxLogLineBytes) {
      EXPECT_EQ(text.substr(c.kept), " ... (cut, " + std::to_string(c.line.size()) + " bytes)");
    } else {
      EXPECT_EQ(text, c.line);
    }
  }
}
