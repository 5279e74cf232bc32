#pragma once
// Runs the game binary headless from a test: the story it prints (stdout) line by line and its exit status;
// the log goes to the data folder.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

struct GameRun {
  int status = -1;
  std::vector<std::string> lines;  // the story lines the player printed
};

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs the game binary of this build with `args` on `dataDir` (and the tables of `tableDir`, by default the
// build's).
inline GameRun Play(const std::string& dataDir, const std::string& args, std::string tableDir = {}) {
  const std::string build = TL_BUILD_DIR;
  if (tableDir.empty()) tableDir = build + "/data";
  const std::string command = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TL_TEST=1 " +
                              Quote(build + "/bin/threadlight") + " --headless --resources " +
                              Quote(build + "/Resources") + " --data " + Quote(tableDir) +
                              " --data-dir " + Quote(dataDir) + " --fixed-dt 0.016 " + args + " 2>/dev/null";
  GameRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::string pending;
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    pending += buffer;
    if (!pending.empty() && pending.back() == '\n') {
      pending.pop_back();
      run.lines.push_back(pending);
      pending.clear();
    }
  }
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The lines after the first `marker` ("[chapter N]").
inline std::vector<std::string> After(const std::vector<std::string>& lines, const std::string& marker) {
  auto it = std::find(lines.begin(), lines.end(), marker);
  if (it == lines.end()) return {};
  return {it + 1, lines.end()};
}

}  // namespace testsupport
