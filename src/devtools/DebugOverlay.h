#pragma once
// The developer overlay (Dear ImGui over the game's picture): character stats and unlocks, event flags,
// collection states, tickets, jumps to a row or a chapter, the current row, the log's last lines, frame time
// and memory, and the video panel. The back key opens and closes it, and only while the debug switch of the
// game setting (Cheat_DebugLog_Mode, or the --debug-overlay flag) is on.
#include <memory>

struct SDL_Renderer;
struct SDL_Window;

namespace devtools {

class DebugOverlay {
 public:
  static DebugOverlay& Get();
  static void ResetForTests();

  DebugOverlay();
  ~DebugOverlay();

  // The debug switch.
  static bool Enabled();
  bool Shown() const { return shown_; }
  // The back key's turn at the overlay: opens or closes it; false (the key goes on) when the switch is off.
  bool HandleBack();
  void SetShown(bool shown);

  // Draws the overlay onto the renderer's picture when shown (the app calls it after the scene is drawn);
  // answers whether it drew. `window` may be null (headless): the overlay then takes no mouse input.
  bool Draw(SDL_Window* window, SDL_Renderer* renderer);

  // The pointer of a run without a window (output pixels; the left button), read at the next Draw.
  void SetHeadlessPointer(float x, float y, bool down);
  // Where the last Draw put character `index`'s stat slider (output pixels); false when it drew none.
  bool StatSliderRect(int index, float& left, float& top, float& right, float& bottom) const;

 private:
  struct Impl;
  bool shown_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devtools
