#pragma once
// The names of the windows open on top of each other; nothing in the game reads the order.
#include <string>
#include <vector>

class WindowManager {
 public:
  std::vector<std::string> windowStack;
  void SetTopWindow() {}
};
