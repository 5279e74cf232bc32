#pragma once
// threadlight-server started as a child process for a test: on loopback, an ephemeral port, its own data
// folder, its output captured in a log file the test can read. Stopped (SIGTERM, then SIGKILL) when the
// object goes, or killed at once on request.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class ServerProcess {
 public:
  // `args` are added to --port 0 --listen 127.0.0.1 --data-dir <folder>/data.
  ServerProcess(const std::string& folder, std::vector<std::string> args = {}) : folder_(folder) {
    std::filesystem::create_directories(folder);
    logPath_ = folder + "/server.log";
    std::vector<std::string> argv = {std::string(TL_BUILD_DIR) + "/bin/threadlight-server", "--port", "0",
                                     "--listen", "127.0.0.1", "--data-dir", folder + "/data"};
    argv.insert(argv.end(), args.begin(), args.end());
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    if (posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = fdopen(out[0], "r");
    // The first line names the port; it comes once the server accepts.
    char line[512];
    if (pid_ > 0 && out_ && std::fgets(line, sizeof line, out_)) {
      firstLine_ = line;
      const auto colon = firstLine_.rfind(':', firstLine_.find(" ("));
      if (colon != std::string::npos) port_ = std::atoi(firstLine_.c_str() + colon + 1);
    }
  }
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool Running() const { return pid_ > 0 && port_ > 0; }
  int Port() const { return port_; }
  const std::string& FirstLine() const { return firstLine_; }
  std::string Url() const { return (firstLine_.find("https://") != std::string::npos ? "https" : "http") +
                                   std::string("://127.0.0.1:") + std::to_string(port_); }

  // Everything the server wrote to its standard error (its log) so far.
  std::string Log() const {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void Kill() { End(SIGKILL); }
  void Stop() { End(SIGTERM); }

 private:
  void End(int signal) {
    if (pid_ > 0) {
      kill(pid_, signal);
      int status = 0;
      for (int i = 0; i < 500; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
      }
    }
    if (out_) {
      std::fclose(out_);
      out_ = nullptr;
    }
  }

  std::string folder_;
  std::string logPath_;
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
  std::string firstLine_;
};

}  // namespace testsupport
