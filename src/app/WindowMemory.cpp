/*
 * Stores the window's rectangle and full-screen flag as a small JSON object and reads them back.
 * Reading demands all four rectangle numbers and otherwise yields nothing, so a caller never gets
 * a half-filled rectangle.
 */
#include "app/WindowMemory.h"

#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/store/AtomicFile.h"

namespace app {

std::optional<WindowMemory> ReadWindowMemory(const std::string& path) {
  auto text = engine::detail::ReadWholeFile(path);
  // A file that cannot be read gives no warning, as on a first run.
  if (!text) return std::nullopt;
  // The false argument makes a syntax error come back as a discarded value instead of an
  // exception.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  auto number = [&doc](const char* key, int& out) {
    // A value written as 800.0 is a float to the library and is refused.
    if (!doc.contains(key) || !doc[key].is_number_integer()) return false;
    out = doc[key].get<int>();
    return true;
  };
  WindowMemory m;
  if (doc.is_discarded() || !doc.is_object() || !number("x", m.rect.x) || !number("y", m.rect.y) ||
      !number("width", m.rect.w) || !number("height", m.rect.h)) {
    engine::LogWarning("Window: " + path + " holds no window geometry; the window opens at its default place");
    return std::nullopt;
  }
  // Unlike the rectangle this key is optional: absent or not a boolean, it counts as false.
  m.fullscreen = doc.contains("fullscreen") && doc["fullscreen"].is_boolean() && doc["fullscreen"].get<bool>();
  return m;
}

bool WriteWindowMemory(const std::string& path, const WindowMemory& memory) {
  nlohmann::json doc = {{"x", memory.rect.x}, {"y", memory.rect.y}, {"width", memory.rect.w},
                        {"height", memory.rect.h}, {"fullscreen", memory.fullscreen}};
  std::string text = doc.dump(2) + "\n";
  std::string error;
  if (engine::store_detail::WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error)) return true;
  engine::LogWarning("Window: cannot remember the window's geometry: " + error);
  return false;
}

}  // namespace app
