#pragma once
// Which GL driver the display offers, asked of a short-lived child process: the driver (for llvmpipe the
// whole LLVM library, tens of megabytes) is then loaded into the game only when the accelerated renderer
// runs on it, not merely to learn its name.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct GlProbeAnswer {
  bool ok = false;     // a GL context was made: `name` is its GL_RENDERER
  std::string name;
  std::string error;   // why there is no name
};

// The child's one line: "gl <renderer>" or "none <why>". Anything else is a failed probe.
GlProbeAnswer ParseGlProbeLine(const std::string& line);

class GlProbe {
 public:
  // What the child does: make a hidden GL window with SDL and answer with its renderer string.
  static std::string AskSdl();
  // The child's scheduling priority (the lowest): it never competes with the game's start.
  static constexpr int kChildNice = 19;

  GlProbe() = default;
  ~GlProbe();
  GlProbe(const GlProbe&) = delete;
  GlProbe& operator=(const GlProbe&) = delete;

  // Forks the child, which runs `ask` and writes its line. Start it before SDL's video starts here, so that
  // the child begins from a process that holds no display connection; it runs while the window opens.
  // False when no child could be made (then Finish and Poll answer the error).
  bool Start(std::function<std::string()> ask = AskSdl);
  // The child's answer, waiting at most `timeoutMs`; a child that has not answered by then is killed. The
  // child is always reaped.
  GlProbeAnswer Finish(int timeoutMs);
  // The answer once the child has given it (or ended without one), waiting at most `waitMs` for it; nothing
  // while the child is still at work. A child still at work `deadlineMs` after Start is killed, and the answer
  // says so. Once answered, the probe is done and Poll answers nothing more.
  std::optional<GlProbeAnswer> Poll(int waitMs, int deadlineMs);
  // Started and not yet answered.
  bool Running() const { return pid_ > 0; }

 private:
  // Reads what the child wrote, for at most `waitMs`; true once the child closed its end (the line is whole).
  bool Read(int waitMs);
  GlProbeAnswer Reap(bool killed, int timeoutMs);

  int pid_ = -1;
  int fd_ = -1;
  std::string text_;
  std::chrono::steady_clock::time_point started_;
  std::string startError_;
  bool answered_ = false;
};

}  // namespace engine
