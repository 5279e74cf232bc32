#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "TempDir.h"
#include "engine/store/DataFolder.h"

namespace {

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}
void Restore(const char* name, const std::optional<std::string>& v) {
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
  WriteBytes(dir / "file", {'x'});
  EXPECT_FALSE(engine::EnsureFolder(dir / "file"));
  EXPECT_FALSE(engine::EnsureFolder(dir / "file/below"));
}
