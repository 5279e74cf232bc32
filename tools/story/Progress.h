#pragma once
// A one-line progress display for long runs, drawn only when standard error is a terminal.
#include <cstddef>
#include <string>

namespace story {

class Progress {
 public:
  Progress(std::string what, size_t total, bool enabled = true);
  ~Progress();
  void SetTotal(size_t total) { total_ = total; }
  void Step(const std::string& item, size_t done);
  void Done();

 private:
  std::string what_;
  size_t total_;
  bool tty_;
  bool open_ = false;
  double lastDraw_ = -1.0;
};

}  // namespace story
