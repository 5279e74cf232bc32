/*
 * Learns the GL renderer's name in a forked child and brings it back over a pipe as one line of
 * text. Start forks and keeps the read end; Finish or Poll then gather the bytes in text_ through
 * Read, and end in Reap, which closes the pipe, collects the child and parses the line. A positive
 * pid_ means a child is still to be reaped, and answered_ keeps Poll from giving a result twice.
 */
#include "engine/ui/GlProbe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace engine {

GlProbeAnswer ParseGlProbeLine(const std::string& line) {
  GlProbeAnswer a;
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // "gl llvmpipe" gives the name "llvmpipe"; a bare "gl " has no name after its three characters
  // and falls through to the failures.
  if (text.rfind("gl ", 0) == 0 && text.size() > 3) {
    a.ok = true;
    a.name = text.substr(3);
  } else if (text.rfind("none", 0) == 0) {
    a.error = text.size() > 5 ? text.substr(5) : "no GL";
  } else {
    a.error = text.empty() ? "the probe ended without an answer" : "the probe answered \"" + text + "\"";
  }
  return a;
}

std::string GlProbe::AskSdl() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("none ") + SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) return std::string("none ") + SDL_GetError();
  if (!SDL_GL_CreateContext(window)) return std::string("none ") + SDL_GetError();
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time, so this code needs no link to a GL library.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name || !*name) return "none the GL context names no renderer";
  return std::string("gl ") + reinterpret_cast<const char*>(name);
}

GlProbe::~GlProbe() {
  // With no wait, an answer already in the pipe is taken and any other child is killed, so none
  // outlives the probe unreaped.
  if (pid_ > 0) Finish(0);
}

bool GlProbe::Start(std::function<std::string()> ask) {
  answered_ = false;
  text_.clear();
  if (SDL_WasInit(SDL_INIT_VIDEO)) {  // a child would share this process's display connection
    startError_ = "the video already runs in this process";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    startError_ = std::string("no pipe for the GL probe: ") + std::strerror(errno);
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    startError_ = std::string("no child for the GL probe: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    // Loading a GL driver is tens of milliseconds of CPU; the game's own start comes first on a busy machine.
    setpriority(PRIO_PROCESS, 0, kChildNice);
    std::string line = ask() + "\n";
    // A write may take only part of the line, so the rest is sent in further turns.
    for (size_t done = 0; done < line.size();) {
      ssize_t n = write(fds[1], line.data() + done, line.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);  // nothing of the parent's (buffers, exit handlers, the driver's teardown) runs here
  }
  // While this process held a write end too, the pipe would not report its end when the child
  // exits, and Read would wait out its time.
  close(fds[1]);
  pid_ = pid;
  fd_ = fds[0];
  started_ = std::chrono::steady_clock::now();
  startError_.clear();
  return true;
}

bool GlProbe::Read(int waitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
  for (;;) {
    // Worked out anew each turn, so that interrupted polls and partial reads do not lengthen the
    // whole wait. At zero the pipe is still looked at once.
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    pollfd p{fd_, POLLIN, 0};
    int r = poll(&p, 1, left > 0 ? left : 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buffer[512];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;  // the child closed its end: the answer is whole
    // Bytes stay in text_ between calls, so a line that arrives in pieces over several Polls is
    // put together here.
    text_.append(buffer, static_cast<size_t>(n));
    if (text_.size() > 4096) return true;
  }
}

// The child is killed before the blocking waitpid, which otherwise could last as long as the child
// does. A killed child's partial text is dropped for the timeout error.
GlProbeAnswer GlProbe::Reap(bool killed, int timeoutMs) {
  close(fd_);
  fd_ = -1;
  if (killed) kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  answered_ = true;
  if (killed) {
    GlProbeAnswer a;
    a.error = "the GL probe did not answer within " + std::to_string(timeoutMs) + " ms";
    return a;
  }
  // Without a newline, find gives npos and the whole text is parsed.
  return ParseGlProbeLine(text_.substr(0, text_.find('\n')));
}

GlProbeAnswer GlProbe::Finish(int timeoutMs) {
  if (pid_ <= 0) {
    GlProbeAnswer a;
    a.error = startError_.empty() ? "the GL probe was not started" : startError_;
    return a;
  }
  return Reap(!Read(timeoutMs), timeoutMs);
}

std::optional<GlProbeAnswer> GlProbe::Poll(int waitMs, int deadlineMs) {
  if (pid_ <= 0) {
    if (answered_) return std::nullopt;
    answered_ = true;  // a probe that could not start answers its reason once, as a child would
    return Finish(0);
  }
  auto age = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
  // With a deadline of 3000 ms, an age of 2990 and a waitMs of 16, 10 ms are left: Read waits
  // those 10, and as 16 >= 10 the child is then killed. At an age of 1000 it waits 16 ms and
  // answers nothing yet.
  int left = static_cast<int>(std::max<long long>(0, deadlineMs - age));
  if (Read(std::min(std::max(0, waitMs), left))) return Reap(false, deadlineMs);
  if (waitMs >= left) return Reap(true, deadlineMs);
  return std::nullopt;
}

}  // namespace engine
