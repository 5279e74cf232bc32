// The real game binary given hostile command lines, files and a second copy of itself: each is refused
// or read safely with one clear message, in time, and nothing grows without bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "GameProcess.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// Starts the game with bad arguments, a data folder already in use or spoiled tables, and checks
// its exit status and error text. Every test gets its own folder with an empty save folder inside;
// Base builds the common arguments from it, and Game adds the test's own and runs the child under
// a time limit. A test that spoils tables calls CopyTables first, which switches TableFolder, and
// so later Game calls, from the shipped tables to the copy.
class HostileStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name together keep tests that run at the same time out of each
    // other's folders.
    folder_ = fs::path(BuildDir()) / "test-tmp" /
              ("hostile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "save");
  }
  void TearDown() override {
    std::error_code ec;
    // A failed test leaves its folder behind, with the saves and the log of the run.
    if (!HasFailure()) fs::remove_all(folder_, ec);
  }

  std::vector<std::string> Base() const {
    return {"--headless", "--data-dir", (folder_ / "save").string(), "--resources", BuildDir() + "/Resources",
            "--data", TableFolder()};
  }
  std::string TableFolder() const { return tables_.empty() ? BuildDir() + "/data" : tables_; }
  // A copy of the shipped tables that a test may spoil.
  std::string CopyTables() {
    // Setting this member is what redirects Base. Call it once per test: copy_file reports an
    // error when the target already exists.
    tables_ = (folder_ / "data").string();
    fs::create_directories(tables_);
    for (const auto& entry : fs::directory_iterator(BuildDir() + "/data"))
      fs::copy_file(entry.path(), fs::path(tables_) / entry.path().filename());
    return tables_;
  }
  Outcome Game(std::vector<std::string> extra, double seconds = 60, std::vector<std::string> env = {}) {
    std::vector<std::string> args = Base();
    args.insert(args.end(), extra.begin(), extra.end());
    return GameProcess(GameBinary(), args, env).Run(seconds);
  }
  std::string Log() const { return ReadText(folder_ / "save" / "threadlight.log"); }

  fs::path folder_;
  std::string tables_;
};

TEST_F(HostileStartTest, BadCommandLinesAreRefusedWithAClearMessage) {
  fs::create_directories(folder_ / "a-folder");
  // Opening a fifo to read would wait for a writer that never comes, so the game has to look at
  // the file type before it opens the script.
  ASSERT_EQ(::mkfifo((folder_ / "a-fifo").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"--fixed-dt", "nan"}, 2, "--fixed-dt"},
      {{"--fixed-dt", "inf"}, 2, "--fixed-dt"},
      {{"--fixed-dt", "0"}, 2, "--fixed-dt"},
      {{"--fixed-dt", "-1"}, 2, "--fixed-dt"},
      {{"--fixed-dt", "1e9"}, 2, "--fixed-dt"},
      {{"--script", (folder_ / "a-folder").string()}, 3, "not a regular file"},
      {{"--script", (folder_ / "a-fifo").string()}, 3, "not a regular file"},
      {{"--script", "/dev/zero"}, 3, "not a regular file"},
      {{"--script", (folder_ / "nowhere.txt").string()}, 3, "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Outcome r = Game(c.args, 30);
    EXPECT_FALSE(r.hung);
    // A run stopped by the time limit keeps status -1 and fails here as well. The table expects 2
    // for a bad step value and 3 for a script that cannot be used.
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST_F(HostileStartTest, ASecondGameOnTheSameDataFolderSaysSoAndLeavesTheFirstAlone) {
  std::vector<std::string> args = Base();
  for (const char* a : {"--fixed-dt", "0.016", "--autoplay", "3"}) args.emplace_back(a);
  GameProcess first(GameBinary(), args);
  ASSERT_TRUE(first.Start());
  // Waiting for play to begin makes sure the first game holds the folder, and that the save file
  // read next exists, before the second one starts.
  ASSERT_TRUE(first.WaitForOutput("[chapter 1]", 60)) << "the first game did not start playing";
  const auto before = fs::last_write_time(folder_ / "save" / "AutoSavedGameData.bytes");

  Outcome second = Game({"--fixed-dt", "0.016", "--frames", "30"}, 30);
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.err.find("in use by another Threadlight"), std::string::npos) << second.err;
  first.Kill();
  // The second game touched no save file: no copy kept aside, no backup renamed.
  for (const auto& entry : fs::directory_iterator(folder_ / "save"))
    EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
  // Not an equality, because the first game was still playing and may have saved in the meantime.
  EXPECT_GE(fs::last_write_time(folder_ / "save" / "AutoSavedGameData.bytes"), before);

  // Once the first is gone the folder is free again.
  Outcome third = Game({"--fixed-dt", "0.016", "--frames", "30"}, 60);
  // The first game ended by SIGKILL and could not tidy up, so whatever marks the folder as in use
  // must not outlast its process.
  EXPECT_EQ(third.status, 0) << third.err;
}

TEST_F(HostileStartTest, TablesThatAreNoRegularFileOrTooLargeAreNamedAndNotRead) {
  const std::string tables = CopyTables();
  fs::remove(fs::path(tables) / "Achievement.bytes");
  // The link needs a free name, hence the removal before it; the fifo below is made the same way.
  fs::create_symlink("/dev/zero", fs::path(tables) / "Achievement.bytes");
  fs::remove(fs::path(tables) / "History.bytes");
  ASSERT_EQ(::mkfifo((fs::path(tables) / "History.bytes").c_str(), 0600), 0);
  {
    // Sparse: no disk used, but far beyond any table's size.
    std::ofstream big(fs::path(tables) / "Route.bytes", std::ios::binary | std::ios::trunc);
  }
  // 2 << 30 is 2147483648 bytes, one more than a 32-bit int holds, hence the wider type. The block
  // above has closed the stream by now.
  fs::resize_file(fs::path(tables) / "Route.bytes", std::uintmax_t{2} << 30);
  Outcome r = Game({"--fixed-dt", "0.016", "--frames", "240"}, 60);
  EXPECT_FALSE(r.hung);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Achievement.bytes (not a regular file)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("History.bytes (not a regular file)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Route.bytes (larger than"), std::string::npos) << r.err;
  // The first newline must be the last character, so the three tables are named together in a
  // single line.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

}  // namespace
}  // namespace reliability
