#pragma once
// Key state for the frame: which keys went down or up during this frame and which are held. The event
// system feeds it from SDL key events and from injected keys; the frame loop clears the per-frame flags
// before polling. Escape is the back key (Android's back button arrives as SDL's AC Back and maps to it).
#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

enum class KeyCode : uint8_t {
  None,
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

class Input {
 public:
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Escape (or the platform's back button) went down this frame.
  static bool BackPressed() { return GetKeyDown(KeyCode::Escape); }

  // The key of an SDL keycode; None for keys the game does not read.
  static KeyCode FromSdlKey(int32_t sdlKeycode);
  // By name as the headless script writes it: "Escape", "Space", "Return", "1".."9", "Alpha1", "F1" …
  static KeyCode FromName(std::string_view name);

  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  // Start of a frame: forgets what went down or up in the previous one.
  static void BeginFrame();
  static void ResetForTests();
};

}  // namespace engine
