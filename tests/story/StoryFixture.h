#pragma once
// A small valid story and a matching Resources folder, written into a fresh temporary folder per test.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "story/Lint.h"

namespace story_test {

using Files = std::map<std::string, std::string>;  // relative path -> contents

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

 private:
  std::filesystem::path path_;
};

void WriteFiles(const std::filesystem::path& root, const Files& files);
std::string ReadFile(const std::filesystem::path& path);
// Every regular file below a folder, by relative path.
Files ReadTree(const std::filesystem::path& root);

// Sources of a story that lints clean against ValidResources().
Files ValidSources();
Files ValidResources();

// Lint of the sources, against the resources (written into a temporary folder first).
std::vector<story::Finding> LintSources(const Files& sources, const Files& resources = ValidResources());
// The findings one per line, for a failure message.
std::string Describe(const std::vector<story::Finding>& findings);

// Replaces the one occurrence of `from` in files[path]; fails the test when it is not there.
void Replace(Files& files, const std::string& path, const std::string& from, const std::string& to);

}  // namespace story_test
