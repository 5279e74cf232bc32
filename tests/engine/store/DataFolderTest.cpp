/*
 * Checks where the engine puts its data folder, how it creates folders, and that a second process
 * is refused while another holds the lock. The path tests change XDG_DATA_HOME and HOME for the
 * whole process, so they save both first and put them back at the end. The lock test makes its
 * attempts in forked children, which report through a pipe or their exit status, so the test
 * process never takes the lock itself.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "TempDir.h"
#include "engine/store/DataFolder.h"

namespace {

std::optional<std::string> Env(const char* name) {
  // Unset and empty stay distinct, and the text is copied because a later setenv may invalidate
  // getenv's pointer.
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}
void Restore(const char* name, const std::optional<std::string>& v) {
  // A variable that was unset is removed again rather than left empty.
  if (v) ::setenv(name, v->c_str(), 1);
  else ::unsetenv(name);
}

}  // namespace

TEST(DataFolder, FollowsXdgThenHomeAndCanBeOverridden) {
  auto xdg = Env("XDG_DATA_HOME"), home = Env("HOME");
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(engine::DefaultDataFolder(), "/data/xdg/threadlight");
  ::setenv("XDG_DATA_HOME", "relative/path", 1);  // only absolute values count
  EXPECT_EQ(engine::DefaultDataFolder(), "/home/player/.local/share/threadlight");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(engine::DefaultDataFolder(), "/home/player/.local/share/threadlight");
  EXPECT_EQ(engine::DataFolder(), engine::DefaultDataFolder());
  engine::SetDataFolder("/tmp/custom");
  EXPECT_EQ(engine::DataFolder(), "/tmp/custom");
  // An empty path clears the override, which also keeps "/tmp/custom" from reaching later tests in
  // this process.
  engine::SetDataFolder("");
  EXPECT_EQ(engine::DataFolder(), "/home/player/.local/share/threadlight");
  Restore("XDG_DATA_HOME", xdg);
  Restore("HOME", home);
}

TEST(DataFolder, EnsureFolderMakesParentsAndReportsFailure) {
  TempDir dir;
  EXPECT_TRUE(engine::EnsureFolder(dir / "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(engine::EnsureFolder(dir / "a/b/c")) << "an existing folder is fine";
  // A plain file blocks the way twice: as the target itself and as the parent of "below".
  WriteBytes(dir / "file", {'x'});
  EXPECT_FALSE(engine::EnsureFolder(dir / "file"));
  EXPECT_FALSE(engine::EnsureFolder(dir / "file/below"));
}

TEST(DataFolder, WithoutHomeTheUsersEntryOfThePasswordDatabaseCounts) {
  auto xdg = Env("XDG_DATA_HOME"), home = Env("HOME");
  ::unsetenv("XDG_DATA_HOME");
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  // getpwuid returns storage that later calls may overwrite, so the folder is copied before the
  // engine does its own lookup.
  const std::string expected = std::string(entry->pw_dir) + "/.local/share/threadlight";
  ::unsetenv("HOME");
  EXPECT_EQ(engine::DefaultDataFolder(), expected);  // never a folder relative to where the game was started
  ::setenv("HOME", "relative", 1);
  EXPECT_EQ(engine::DefaultDataFolder(), expected);
  Restore("XDG_DATA_HOME", xdg);
  Restore("HOME", home);
}

TEST(DataFolder, OneProcessAtATimeHoldsTheFolder) {
  TempDir dir;
  // The child takes the lock and waits; the parent must be refused until the child is gone.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    // LockDataFolder returns an empty string on success and the reason for refusal otherwise.
    const bool took = engine::LockDataFolder(dir.path).empty();
    char c = took ? 'y' : 'n';
    // The byte tells the parent that the attempt is over. The child then pauses, holding the lock
    // until it is killed.
    if (::write(ready[1], &c, 1) != 1) _exit(2);
    ::pause();
    _exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  // Blocks until the first child has tried, so the second cannot race it. With the parent's write
  // end closed, a child that dies early yields end of file, not an endless wait.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  pid_t second = ::fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    const std::string why = engine::LockDataFolder(dir.path);
    // _exit skips the exit handlers and static destructors inherited from the test process.
    _exit(why.find("in use by another Threadlight") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ::waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second game was not refused";
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  // The holder was killed with no chance to clean up and has been reaped, so success here means
  // the lock ends with its process.
  pid_t third = ::fork();
  if (third == 0) _exit(engine::LockDataFolder(dir.path).empty() ? 0 : 1);
  ::waitpid(third, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lock outlived its holder";
}
