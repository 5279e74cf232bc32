#pragma once
// The desktop window's last size, position and full-screen state, kept in the state folder between runs.
#include <optional>
#include <string>

#include "engine/ui/WindowPlacement.h"

namespace app {

struct WindowMemory {
  engine::WindowRect rect;
  bool fullscreen = false;
};

// Nothing when the file is absent or holds no geometry (logged).
std::optional<WindowMemory> ReadWindowMemory(const std::string& path);
// Written atomically; a failure is logged.
bool WriteWindowMemory(const std::string& path, const WindowMemory& memory);

}  // namespace app
