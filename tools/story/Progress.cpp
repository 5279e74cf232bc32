/*
 * Draws a one-line progress display on stderr, redrawn in place by Step and erased by Done, which
 * the destructor also calls; when disabled or not on a terminal, nothing is drawn.
 */
#include "Progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace story {
namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Progress::Progress(std::string what, size_t total, bool enabled)
    : what_(std::move(what)), total_(total), tty_(enabled && ::isatty(STDERR_FILENO)) {}

Progress::~Progress() { Done(); }

void Progress::Step(const std::string& item, size_t done) {
  if (!tty_) return;
  double now = Now();
  // The last step gets past the limit, so the line can reach 100%.
  if (now - lastDraw_ < 0.1 && done < total_) return;  // a redraw per tenth of a second is plenty
  lastDraw_ = now;
  // A total of 0 counts as complete, which avoids dividing by zero; 3 of 8 gives 37.
  int percent = total_ ? static_cast<int>(100 * done / total_) : 100;
  std::fprintf(stderr, "\r\033[K%s %3d%% (%zu/%zu) %s", what_.c_str(), percent, done, total_, item.c_str());
  std::fflush(stderr);
  open_ = true;
}

void Progress::Done() {
  if (open_) {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    open_ = false;
  }
}

}  // namespace story
