#pragma once
// The window (or, headless, an offscreen surface with SDL's software renderer: the same drawing code either
// way) and the portrait reference canvas of 1080 × 1920 scaled into it with letterboxing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <SDL_rect.h>

#include "engine/ui/GlProbe.h"
#include "engine/ui/WindowPlacement.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace engine {

// Insets from the canvas edges that notches and system bars cover, in canvas pixels.
struct SafeArea {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// The mapping of canvas pixels (origin top-left, y down) to window pixels.
class Canvas {
 public:
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  // The drawable size in pixels (larger than the window size on high-DPI screens).
  void SetOutputSize(int width, int height);
  int OutputWidth() const { return outputW_; }
  int OutputHeight() const { return outputH_; }

  // Window pixels per canvas pixel.
  float Scale() const { return scale_; }
  // The canvas area inside the output, in output pixels (the rest is letterbox).
  float OffsetX() const { return offsetX_; }
  float OffsetY() const { return offsetY_; }
  float ViewWidth() const { return kReferenceWidth * scale_; }
  float ViewHeight() const { return kReferenceHeight * scale_; }

  float ToOutputX(float canvasX) const { return offsetX_ + canvasX * scale_; }
  float ToOutputY(float canvasY) const { return offsetY_ + canvasY * scale_; }
  float ToCanvasX(float outputX) const { return (outputX - offsetX_) / scale_; }
  float ToCanvasY(float outputY) const { return (outputY - offsetY_) / scale_; }

  void SetSafeArea(const SafeArea& area) { safe_ = area; }
  const SafeArea& GetSafeArea() const { return safe_; }
  // "L,T,R,B" in canvas pixels; false (and nothing changed) when the text is not four numbers ≥ 0.
  bool ParseSafeArea(const std::string& text);
  // The safe part of the canvas, in canvas pixels.
  float SafeLeft() const { return safe_.left; }
  float SafeTop() const { return safe_.top; }
  float SafeWidth() const { return kReferenceWidth - safe_.left - safe_.right; }
  float SafeHeight() const { return kReferenceHeight - safe_.top - safe_.bottom; }

  // The canvas of the app's window (layouts that keep inside the safe area read it); null when none.
  static const Canvas* Main();
  static void SetMain(const Canvas* canvas);

 private:
  int outputW_ = 1080, outputH_ = 1920;
  float scale_ = 1.0f, offsetX_ = 0.0f, offsetY_ = 0.0f;
  SafeArea safe_;
};

// Auto: the accelerated renderer on a hardware GL driver; SDL's software one (window-surface updates) where
// GL is missing or its driver draws on the CPU (llvmpipe, softpipe).
enum class RendererChoice { Auto, Gpu, Software };

// Whether a GL renderer string names a driver that draws on the CPU.
bool IsSoftwareGl(const std::string& glRenderer);

// What auto draws with, given the probe's answer, and why (the log's words).
struct RendererDecision {
  bool accelerated = false;
  std::string why;
};
RendererDecision DecideRenderer(const GlProbeAnswer& gl);

struct WindowOptions {
  int width = 540;
  int height = 960;
  bool headless = false;
  std::string title = "Threadlight";
  RendererChoice renderer = RendererChoice::Auto;
  // Auto: what the probe's child runs to name the GL driver (empty: GlProbe::AskSdl), and how long it may take.
  std::function<std::string()> askGl = {};
  int glProbeTimeoutMs = 3000;
  // How the accelerated renderer is made (empty: SDL's, with vsync).
  std::function<SDL_Renderer*(SDL_Window*)> makeAccelerated = {};
};

// Where a desktop window opens: where it was left (kept when still on a screen), else, with fitToScreen,
// portrait and as large as the usable area of the first display allows; else the options' size, centred.
struct WindowPlacement {
  std::optional<WindowRect> remembered;
  bool fitToScreen = false;
  bool fullscreen = false;
};

// Every renderer that Window creates has a new generation number: textures remember the generation they were
// made for, so a texture of a destroyed renderer is never drawn (even if a new renderer reuses its address).
unsigned RenderGeneration();

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts asking which GL driver the display has (auto, windowed), for an Open to come: called as the
  // process starts, the answer is more often there by the time the window is made. Before SDL's video starts.
  void AskGlDriver(const WindowOptions& options);
  // Starts SDL's video (the dummy driver when headless) and makes the renderer. Logs and answers false on
  // failure. Auto draws at once: with SDL's software renderer until the GL driver's name is known, unless it
  // already is.
  bool Open(const WindowOptions& options);
  // Whether auto still waits for the GL driver's name.
  bool RendererPending() const { return rendererPending_; }
  // Takes the probe's answer once it is there (waiting at most `waitMs`): a hardware driver moves the drawing
  // to the accelerated renderer, whose first frame is drawn whole; otherwise the software renderer stays.
  // Call between frames. True when the renderer changed.
  bool UpdateRenderer(int waitMs = 0);
  // For the next Open of a desktop window.
  void SetPlacement(WindowPlacement placement) { placement_ = std::move(placement); }
  void Close();
  bool IsOpen() const { return renderer_ != nullptr; }
  bool Headless() const { return headless_; }

  SDL_Renderer* Renderer() const { return renderer_; }
  SDL_Window* SdlWindow() const { return window_; }
  Canvas& GetCanvas() { return canvas_; }
  const Canvas& GetCanvas() const { return canvas_; }

  // Full screen on the window's display and back (F11); headless, nothing.
  void ToggleFullscreen();
  bool Fullscreen() const;
  // The window's place and size when not full screen (what to remember).
  WindowRect WindowedGeometry() const;

  // Re-reads the drawable size (after a resize event); headless, makes a surface of the new size.
  void Resize(int width, int height);
  void UpdateOutputSize();

  // Clears to the letterbox colour; the canvas background is drawn by the scene.
  void BeginFrame();
  // The output rects that the next Present must send (none: the whole picture); Present forgets them.
  void SetDamage(const std::vector<SDL_Rect>& rects);
  void Present();
  // Whether the renderer's target still holds the last picture when the next frame starts (an offscreen
  // surface, the window's own surface): then a frame may redraw only what changed.
  bool KeepsPicture() const { return headless_ ? target_ != nullptr : surfaceRenderer_; }
  // How many frames were presented since Open.
  int64_t PresentCount() const { return presents_; }
  // Whether presenting waits for the display (vsync): otherwise the loop must keep its own rate.
  bool PresentPaces() const;
  // Whether the window was exposed, resized or restored since the last call (its picture must be redrawn).
  bool TakeExposed();

  // Writes what the renderer holds now (call after drawing, before Present) as a PNG.
  bool SavePng(const std::string& path);
  // The current picture as a new ARGB8888 surface (the caller frees it); nullptr on failure.
  SDL_Surface* ReadPixels();

 private:
  bool MakeHeadlessTarget(int width, int height);
  // Puts `renderer` in place of the current one (destroyed before: it may live on the window's surface).
  void UseRenderer(SDL_Renderer* renderer, bool onSurface);
  SDL_Renderer* MakeAccelerated(const char* why);
  void ReleaseWindow();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* target_ = nullptr;  // headless only
  bool headless_ = false;
  bool surfaceRenderer_ = false;  // the software renderer on the window's own surface
  bool coversScreen_ = false;     // full screen made by sizing the window, where no manager would
  bool surfaceStale_ = false;     // SDL has dropped the window surface the renderer draws into
  int surfaceW_ = 0, surfaceH_ = 0;
  std::vector<SDL_Rect> damage_;
  bool videoInit_ = false;
  GlProbe probe_;
  bool rendererPending_ = false;
  int glProbeTimeoutMs_ = 3000;
  std::function<SDL_Renderer*(SDL_Window*)> makeAccelerated_;
  bool exposed_ = true;
  int64_t presents_ = 0;
  WindowRect windowed_;
  WindowPlacement placement_;
  static int WatchEvents(void* self, SDL_Event* event);
  Canvas canvas_;
};

}  // namespace engine
