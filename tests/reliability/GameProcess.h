#pragma once
// The real game binary as a child process: started with arguments in a folder of its own, its output
// collected, stopped by a time limit (a run that does not end in time is a hang) or killed at will.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace reliability {

inline std::string BuildDir() {
  const char* env = std::getenv("TL_BUILD_DIR");
  return env && *env ? env : TL_BUILD_DIR;
}
inline std::string GameBinary() { return BuildDir() + "/bin/threadlight"; }
inline std::string StoryBinary() { return BuildDir() + "/bin/story"; }

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Outcome {
  bool hung = false;    // stopped by the time limit
  bool killed = false;  // stopped by Kill or a signal of its own (a crash)
  int signal = 0;
  int status = -1;      // the exit status when it ended by itself
  std::string out, err;
};

class GameProcess {
 public:
  // `env` entries "NAME=value"; "-NAME" unsets NAME.
  GameProcess(std::string program, std::vector<std::string> args, std::vector<std::string> env = {})
      : program_(std::move(program)), args_(std::move(args)), env_(std::move(env)) {}
  ~GameProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    CloseFds();
  }

  bool Start() {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return false;
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::setenv("TL_TEST", "1", 1);
      for (const std::string& e : env_) {
        if (!e.empty() && e[0] == '-') ::unsetenv(e.c_str() + 1);
        else if (auto eq = e.find('='); eq != std::string::npos) ::setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
      }
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program_.c_str()));
      for (std::string& a : args_) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program_.c_str(), argv.data());
      _exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    ::fcntl(outFd_, F_SETFL, O_NONBLOCK);
    ::fcntl(errFd_, F_SETFL, O_NONBLOCK);
    return true;
  }

  // Reads output until the child ends or `seconds` pass; true when it ended by itself.
  bool WaitFor(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0) {
      Pump(50);
      int status = 0;
      pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        Reap(status);
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
    return true;
  }

  // Reads output until `needle` appears in stdout or `seconds` pass.
  bool WaitForOutput(const std::string& needle, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (outcome_.out.find(needle) == std::string::npos) {
      if (pid_ <= 0 || std::chrono::steady_clock::now() > deadline) return false;
      Pump(20);
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) Reap(status);
    }
    return true;
  }

  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    Reap(status);
  }

  // Runs to its end within `seconds` (else it is killed and counted as hung).
  Outcome Run(double seconds) {
    if (!Start()) return outcome_;
    if (!WaitFor(seconds)) {
      Kill();
      outcome_.hung = true;
    }
    return Finish();
  }

  Outcome Finish() {
    Pump(0);
    CloseFds();
    return outcome_;
  }
  const std::string& Out() const { return outcome_.out; }
  pid_t Pid() const { return pid_; }

 private:
  void Reap(int status) {
    pid_ = 0;
    if (WIFSIGNALED(status)) {
      outcome_.killed = true;
      outcome_.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
      outcome_.status = WEXITSTATUS(status);
    }
    Pump(0);
  }
  void Pump(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) return;
    if (::poll(fds, 2, timeoutMs) <= 0) return;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      for (;;) {
        ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n <= 0) break;
        (i == 0 ? outcome_.out : outcome_.err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  void CloseFds() {
    if (outFd_ >= 0) ::close(outFd_);
    if (errFd_ >= 0) ::close(errFd_);
    outFd_ = errFd_ = -1;
  }

  std::string program_;
  std::vector<std::string> args_;
  std::vector<std::string> env_;
  pid_t pid_ = 0;
  int outFd_ = -1, errFd_ = -1;
  Outcome outcome_;
};

}  // namespace reliability
