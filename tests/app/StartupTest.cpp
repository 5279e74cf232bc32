// The game and the story tool as programs: a start that cannot go on prints one line and fails, --version
// names the build, the log starts with it and lives in the state folder, and the tool's statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/VersionInfo.h"

namespace {

namespace fs = std::filesystem;

// What one program run left behind: its exit status and all it printed on both streams. The status
// stays -1 when there is no normal exit, which matches no status the tests expect.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing output or log shows up as a
// failed comparison in the test and not as an exception.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Gives each test an empty folder and runs the built programs inside it through the shell. Tests
// write their inputs with Write, name them with Path and compare the Outcome that Exec or Game
// returns.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files; tests
    // within one process share the name, so the folder is emptied first.
    folder_ = fs::path(TL_BUILD_DIR) / "test-tmp" / ("app-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    // A failed test keeps its folder, with the output and logs to look at. The error code keeps a
    // failed removal from throwing.
    if (!HasFailure()) fs::remove_all(folder_, ec);
  }

  // Runs `program` from the build with `args` in the test's folder; `env` holds env's options and variables.
  Outcome Exec(const std::string& program, const std::string& args, const std::string& env = "TL_TEST=1") {
    // The env text comes right after the command, so it may begin with options such as -u. The SDL
    // variables follow it and so win over the same names in it. The shell splits args and env into
    // words, which means a path in them must not contain spaces.
    std::string cmd = "cd '" + folder_.string() + "' && env " + env + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy" +
                      " '" TL_BUILD_DIR "/bin/" + program + "' " + args + " > out.txt 2> err.txt";
    Outcome r;
    int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 1 comes back as
    // 256, and WEXITSTATUS turns it into 1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Read(folder_ / "out.txt");
    r.err = Read(folder_ / "err.txt");
    return r;
  }
  Outcome Game(const std::string& args, const std::string& env = "TL_TEST=1") {
    return Exec("threadlight", "--headless --fixed-dt 0.016 " + args, env);
  }

  std::string Write(const std::string& rel, const std::string& text) {
    fs::path p = folder_ / rel;
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // program is started to read it.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string Path(const std::string& rel) const { return (folder_ / rel).string(); }

  fs::path folder_;
};

const std::string kBuild = TL_BUILD_DIR;
// Built from kBuild, which must stay above it: globals in one source file are initialised in the
// order they are written.
const std::string kShipped = " --resources " + kBuild + "/Resources --data " + kBuild + "/data";

TEST_F(ProgramTest, AStartThatCannotGoOnSaysWhyInOneLineAndFails) {
  // A Resources folder whose fonts are given per case.
  auto resourcesWithFont = [&](const std::string& name, const std::string& file) {
    // A minimal scene and the built tables leave the font as the one thing wrong. The file path
    // goes into the JSON unescaped, so it must not hold quotes or backslashes.
    Write(name + "/Scenes/Main.json", R"({"name": "Main"})");
    Write(name + "/Fonts/fonts.json", R"({"fonts": {"Body": {"file": ")" + file + R"(", "index": 0}}})");
    return " --resources " + Path(name) + " --data " + kBuild + "/data";
  };
  // A plain file that one case uses as the parent of its data folder, so that making the folder
  // fails with "Not a directory".
  Write("a-file", "not a folder");
  Write("no-tables/readme.txt", "");
  Write("garbage.ttc", std::string(4096, 'g'));
  // Makes a folder named Main.json, so the path exists but is no regular file. The real font list
  // is copied in beside it to leave the scene as the only fault.
  fs::create_directories(Path("scene-is-a-folder/Scenes/Main.json"));
  Write("scene-is-a-folder/Fonts/fonts.json", Read(kBuild + "/Resources/Fonts/fonts.json"));

  struct Case {
    std::string args;
    std::string line;  // the whole line printed
  };
  // The story table message names three tables and counts the others, 3 + 14 = 17 in all, so that
  // case has to follow when the number of tables changes.
  const Case cases[] = {
      {"--data-dir " + Path("data") + " --resources " + Path("nowhere") + " --data " + kBuild + "/data",
       "the Resources folder is missing; looked in " + Path("nowhere")},
      {"--data-dir " + Path("data") + " --resources " + Path("scene-is-a-folder") + " --data " + kBuild + "/data",
       "cannot read " + Path("scene-is-a-folder") + "/Scenes/Main.json in the Resources folder: not a regular file"},
      {"--data-dir " + Path("data") + " --resources " + kBuild + "/Resources --data " + Path("tables-nowhere"),
       "the story tables' folder is missing; looked in " + Path("tables-nowhere")},
      {"--data-dir " + Path("data") + " --resources " + kBuild + "/Resources --data " + Path("no-tables"),
       "story tables cannot be read in " + Path("no-tables") +
           ": Achievement.bytes (No such file or directory), Character.bytes (No such file or directory), "
           "Checkpoint.bytes (No such file or directory) and 14 more"},
      {"--data-dir " + Path("a-file/saves") + kShipped,
       "the data folder " + Path("a-file/saves") + " cannot be made: Not a directory"},
      {"--data-dir " + Path("data") + resourcesWithFont("font-missing", Path("missing.ttc")),
       "the font \"Body\" cannot be opened: " + Path("missing.ttc") + ", face 0: No such file or directory"},
      {"--data-dir " + Path("data") + resourcesWithFont("font-broken", Path("garbage.ttc")),
       "the font \"Body\" cannot be opened: " + Path("garbage.ttc") + ", face 0: Couldn't load font file"},
  };
  // Seven cases in two environments make 14 starts, and the trace tells which of them failed.
  for (const Case& c : cases)
    for (const char* env : {"TL_TEST=1", "TL_TEST=0"}) {  // the second with the log on the console
      SCOPED_TRACE(c.args + " " + env);
      Outcome r = Game(c.args + " --frames 5", env);
      EXPECT_EQ(r.status, 1);
      // Compares the whole error output, so one extra log line on that stream fails the case too.
      EXPECT_EQ(r.err, "threadlight: cannot start: " + c.line + "\n");
    }
}

TEST_F(ProgramTest, WithoutADisplayThePlayersRunSaysSoAndShowsTheHeadlessWay) {
  // Uses Exec because Game would add --headless. Both display variables are removed, and the
  // refusal is expected even though the dummy video driver is set.
  Outcome r = Exec("threadlight", "--data-dir " + Path("data") + kShipped, "-u DISPLAY -u WAYLAND_DISPLAY TL_TEST=1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the game needs a display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless --autoplay"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, VersionComesFromTheBuildsOneSourceAndOpensTheLog) {
  const std::string version = CoreSystem::VersionInfo::VersionText();
  // The version macro is a string literal joined to its neighbours, the code a number: 1.2.0 and 7
  // would give "v1.2.0 (7)".
  EXPECT_EQ(version, "v" TL_VERSION " (" + std::to_string(TL_VERSION_CODE) + ")");
  Outcome game = Exec("threadlight", "--version");
  EXPECT_EQ(game.status, 0);
  EXPECT_EQ(game.out, "threadlight " + version + "\n");
  Outcome tool = Exec("story", "--version");
  EXPECT_EQ(tool.status, 0);
  EXPECT_EQ(tool.out, "story " + version + "\n");

  // A normal start: the log's first line names the build, and the console shows nothing at error level.
  Outcome r = Game("--data-dir " + Path("data") + kShipped + " --frames 30", "");
  // The run above passes an empty environment text, so the test does not set TL_TEST for it. The
  // log is worth reading only if that start succeeded, hence the assert.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  std::string log = Read(Path("data/threadlight.log"));
  std::string first = log.substr(0, log.find('\n'));
  // Compares just the end of the line, because a time stamp that changes with each run comes
  // before the level.
  EXPECT_TRUE(first.ends_with("[info] Threadlight " + version)) << first;
}

TEST_F(ProgramTest, TheLogLivesInTheStateFolderAndMovesThereOnTheFirstStart) {
  // Puts a log in the data folder, as if from an earlier start, for the run below to find.
  Write("xdg-data/threadlight/threadlight.log", "2026-01-01 00:00:00.000 [info] an older version's line\n");
  const std::string env = "TL_TEST=1 XDG_DATA_HOME=" + Path("xdg-data") + " XDG_STATE_HOME=" + Path("xdg-state");
  // No --data-dir here, so the two XDG variables decide where the data and the log go.
  Outcome r = Game(kShipped + " --frames 5", env);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(Path("xdg-data/threadlight/threadlight.log")));
  std::string log = Read(Path("xdg-state/threadlight/threadlight.log"));
  // The old line and the new start's line must be in the same file: the log is moved and then
  // continued, not begun again.
  EXPECT_NE(log.find("an older version's line"), std::string::npos);
  EXPECT_NE(log.find("[info] Threadlight " + CoreSystem::VersionInfo::VersionText()), std::string::npos);
  // The saves stay where they were.
  EXPECT_TRUE(fs::is_directory(Path("xdg-data/threadlight")));
}

TEST_F(ProgramTest, StoryToolStatusesAreSuccessFindingsOrUsage) {
  Write("bad.bytes", "");
  struct Case {
    std::string args;
    int status;
    std::string err;  // a fragment of what it says
  };
  // Status 2 stands for a command line the tool cannot use, 1 for a path it cannot read, and 0 for
  // a lint of the story sources without findings.
  const Case cases[] = {
      {"lint --quiet " TL_SOURCE_DIR "/content/story", 0, ""},
      {"frobnicate x", 2, "story: unknown subcommand \"frobnicate\""},
      {"", 2, "A subcommand is required"},
      {"lint", 2, "PATH is required"},
      {"lint --bogus " TL_SOURCE_DIR "/content/story", 2, "--bogus"},
      {"lint " + Path("nowhere"), 1, Path("nowhere")},
      {"dump " + Path("nowhere.bytes"), 1, "cannot read the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Exec("story", c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

}  // namespace
