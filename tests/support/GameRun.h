#pragma once
// Runs the game binary headless from a test: the story it prints (stdout) line by line and its exit status;
// the log goes to the data folder.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct GameRun {
  int status = -1;
  std::vector<std::string> lines;  // the story lines the player printed
};

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs a shell command line and keeps what it prints, line by line, and its exit status.
inline GameRun RunCommandLine(const std::string& command) {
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

// The game binary of this build, headless on the build's resources and `tableDir`'s tables (by default the
// build's), with the stepped clock (0.016 s a frame unless `args` gives --fixed-dt), the environment entries
// `env` ("NAME=value ...") and `args`; no data folder unless `args` gives one. Standard error joins the
// lines when `withErrors`, else it is dropped.
inline GameRun RunGame(const std::string& env, const std::string& args, bool withErrors, std::string tableDir = {}) {
  const std::string build = TL_BUILD_DIR;
  if (tableDir.empty()) tableDir = build + "/data";
  return RunCommandLine("env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TL_TEST=1 " + env + " " +
                        Quote(build + "/bin/threadlight") + " --headless --resources " + Quote(build + "/Resources") +
                        " --data " + Quote(tableDir) +
                        (args.find("--fixed-dt") == std::string::npos ? " --fixed-dt 0.016 " : " ") + args +
                        (withErrors ? " 2>&1" : " 2>/dev/null"));
}

// Runs the game binary of this build with `args` on `dataDir` (and the tables of `tableDir`, by default the
// build's).
inline GameRun Play(const std::string& dataDir, const std::string& args, std::string tableDir = {}) {
  return RunGame("", "--data-dir " + Quote(dataDir) + " " + args, false, std::move(tableDir));
}

// The lines after the first `marker` ("[chapter N]").
inline std::vector<std::string> After(const std::vector<std::string>& lines, const std::string& marker) {
  auto it = std::find(lines.begin(), lines.end(), marker);
  if (it == lines.end()) return {};
  return {it + 1, lines.end()};
}

}  // namespace testsupport
