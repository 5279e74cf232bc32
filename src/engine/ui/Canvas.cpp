#include "engine/ui/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/GlProbe.h"
#include "engine/ui/WindowManagerCheck.h"

namespace engine {

namespace {
unsigned g_generation = 0;
}

unsigned RenderGeneration() { return g_generation; }

namespace {
const Canvas* g_main = nullptr;
}

const Canvas* Canvas::Main() { return g_main; }
void Canvas::SetMain(const Canvas* canvas) { g_main = canvas; }

void Canvas::SetOutputSize(int width, int height) {
  outputW_ = std::max(1, width);
  outputH_ = std::max(1, height);
  scale_ = std::min(outputW_ / kReferenceWidth, outputH_ / kReferenceHeight);
  offsetX_ = (outputW_ - kReferenceWidth * scale_) * 0.5f;
  offsetY_ = (outputH_ - kReferenceHeight * scale_) * 0.5f;
}

bool Canvas::ParseSafeArea(const std::string& text) {
  float v[4];
  char tail = 0;
  if (std::sscanf(text.c_str(), "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4) return false;
  for (float x : v)
    if (!(x >= 0.0f) || x > kReferenceHeight) return false;
  if (v[0] + v[2] >= kReferenceWidth || v[1] + v[3] >= kReferenceHeight) return false;
  safe_ = {v[0], v[1], v[2], v[3]};
  return true;
}

Window::~Window() { Close(); }

int Window::WatchEvents(void* self, SDL_Event* event) {
  auto* w = static_cast<Window*>(self);
  if (event->type == SDL_WINDOWEVENT && w->window_ && event->window.windowID == SDL_GetWindowID(w->window_)) {
    switch (event->window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL lets go of the window's surface on every size report, even one that repeats the size.
        w->surfaceStale_ = true;
        w->exposed_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        w->exposed_ = true;
        break;
      default:
        break;
    }
  }
  return 0;
}

bool Window::TakeExposed() {
  bool was = exposed_;
  exposed_ = false;
  return was;
}

namespace {
// Full-screen pictures and their textures (held in memory by the software renderer) are blocks of
// megabytes. Once such a block is freed, glibc raises its thresholds and keeps later ones inside the heap,
// where a picture let go is seldom given back to the system. Fixed thresholds map every block that large on
// its own and leave smaller ones, such as the text pieces that come and go while the chat scrolls, to a heap
// that keeps a few megabytes spare instead of shrinking and growing again every frame.
void KeepLargeBlocksMapped() {
#if defined(__GLIBC__)
  static const bool set =
      mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024) == 1 && mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024) == 1;
  (void)set;
#endif
}
}  // namespace

// Through these the accelerated renderer rasterises on the CPU at a higher cost than SDL's own.
bool IsSoftwareGl(const std::string& name) {
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

RendererDecision DecideRenderer(const GlProbeAnswer& gl) {
  if (!gl.ok) return {false, "no GL: " + gl.error};
  if (IsSoftwareGl(gl.name)) return {false, "the GL driver draws on the CPU: " + gl.name};
  return {true, "a hardware driver"};
}

namespace {

// The GL renderer string of the renderer's current context ("" when it is not a GL one).
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : "";
}

// SDL's software renderer on the window's own surface: the picture stays there between frames, so a frame
// may redraw and send to the display only the rects that changed.
SDL_Renderer* WindowSurfaceRenderer(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  return surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
}

void LogSoftware(const std::string& why) { LogInfo(Format("Renderer: software ({0})", why)); }

}  // namespace

void Window::AskGlDriver(const WindowOptions& options) {
  if (options.headless || options.renderer != RendererChoice::Auto || probe_.Running()) return;
  probe_.Start(options.askGl ? options.askGl : GlProbe::AskSdl);
}

SDL_Renderer* Window::MakeAccelerated(const char* why) {
  SDL_Renderer* renderer = makeAccelerated_
                               ? makeAccelerated_(window_)
                               : SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) return nullptr;
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  std::string gl = GlRendererName(renderer);
  LogInfo(Format("Renderer: accelerated {0}{1} ({2})", info.name, gl.empty() ? "" : " on " + gl, why));
  return renderer;
}

void Window::UseRenderer(SDL_Renderer* renderer, bool onSurface) {
  renderer_ = renderer;
  surfaceRenderer_ = renderer && onSurface;
  surfaceW_ = surfaceH_ = 0;
  damage_.clear();
  exposed_ = true;
  if (!renderer_) return;
  ++g_generation;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (SDL_Surface* surface = surfaceRenderer_ ? SDL_GetWindowSurface(window_) : nullptr) {
    surfaceW_ = surface->w;
    surfaceH_ = surface->h;
  }
}

bool Window::Open(const WindowOptions& options) {
  KeepLargeBlocksMapped();
  ReleaseWindow();
  headless_ = options.headless;
  presents_ = 0;
  rendererPending_ = false;
  glProbeTimeoutMs_ = options.glProbeTimeoutMs;
  makeAccelerated_ = options.makeAccelerated;
  if (headless_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The software renderer writes into the window's own surface; otherwise SDL would load GL at video start
  // to test the driver and back that surface with a GL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  AskGlDriver(options);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogError(Format("Window: cannot start video: {0}", SDL_GetError()));
    return false;
  }
  videoInit_ = true;
  int width = std::max(1, options.width), height = std::max(1, options.height);
  if (headless_) {
    if (!MakeHeadlessTarget(width, height)) {
      Close();
      return false;
    }
  } else {
    WindowRect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height};
    std::vector<WindowRect> usable;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_Rect r;
      if (SDL_GetDisplayUsableBounds(d, &r) == 0 && r.w > 0 && r.h > 0) usable.push_back({r.x, r.y, r.w, r.h});
    }
    std::optional<WindowRect> remembered =
        placement_.remembered ? PlaceRemembered(*placement_.remembered, usable) : std::optional<WindowRect>();
    if (remembered)
      place = *remembered;
    else if (placement_.fitToScreen && !usable.empty())
      place = FitPortrait(usable.front());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.w, place.h, flags);
    windowed_ = place;
    LogInfo(Format("Window: {0}x{1} at {2},{3}{4}", place.w, place.h, place.x, place.y,
                   remembered ? " (where it was left)" : placement_.fitToScreen ? " (fitted to the screen)" : ""));
    if (!window_) {
      LogError(Format("Window: cannot create the window: {0}", SDL_GetError()));
      Close();
      return false;
    }
    // Auto does not wait for the probe: the first frames are drawn in software while it is still at work
    // (UpdateRenderer takes its answer), unless it has answered already.
    SDL_Renderer* renderer = nullptr;
    std::string softwareWhy = "asked for";
    if (options.renderer == RendererChoice::Gpu) {
      renderer = MakeAccelerated("asked for");
      if (!renderer) softwareWhy = std::string("no accelerated renderer: ") + SDL_GetError();
    } else if (options.renderer == RendererChoice::Auto) {
      if (std::optional<GlProbeAnswer> gl = probe_.Poll(0, glProbeTimeoutMs_)) {
        RendererDecision decision = DecideRenderer(*gl);
        if (decision.accelerated) renderer = MakeAccelerated(decision.why.c_str());
        softwareWhy = !decision.accelerated ? decision.why : std::string("no accelerated renderer: ") + SDL_GetError();
      } else {
        rendererPending_ = true;
        softwareWhy = "until the GL driver is known";
      }
    }
    bool onSurface = false;
    if (!renderer) {
      LogSoftware(softwareWhy);
      renderer = WindowSurfaceRenderer(window_);
      onSurface = true;
    }
    if (!renderer) {
      LogError(Format("Window: cannot create a renderer: {0}", SDL_GetError()));
      Close();
      return false;
    }
    UseRenderer(renderer, onSurface);
    SDL_AddEventWatch(&Window::WatchEvents, this);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  exposed_ = true;
  UpdateOutputSize();
  // Full screen once the window is there, the way F11 makes it: SDL's creation flag alone leaves the window at
  // its windowed size where no window manager takes the request.
  if (window_ && placement_.fullscreen) ToggleFullscreen();
  return true;
}

bool Window::UpdateRenderer(int waitMs) {
  if (!rendererPending_ || !window_) return false;
  std::optional<GlProbeAnswer> gl = probe_.Poll(waitMs, glProbeTimeoutMs_);
  if (!gl) return false;
  rendererPending_ = false;
  RendererDecision decision = DecideRenderer(*gl);
  if (!decision.accelerated) {
    LogSoftware(decision.why);
    return false;
  }
  // SDL remakes the window for GL, and the new one is empty until its first present: the driver loads
  // first, while the software picture still shows.
  const bool loadedGl = !makeAccelerated_ && SDL_GL_LoadLibrary(nullptr) == 0;
  // The software renderer draws into the window's surface, which SDL lets go with the old window: it goes
  // first, its textures with it (pictures make theirs again for the new generation).
  SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  ++g_generation;
  SDL_Renderer* renderer = MakeAccelerated(decision.why.c_str());
  if (loadedGl) SDL_GL_UnloadLibrary();  // the GL window holds the library now
  bool onSurface = false;
  if (!renderer) {
    LogSoftware(std::string("no accelerated renderer: ") + SDL_GetError());
    renderer = WindowSurfaceRenderer(window_);
    onSurface = true;
    if (!renderer) LogError(Format("Window: cannot create a renderer: {0}", SDL_GetError()));
  }
  UseRenderer(renderer, onSurface);
  UpdateOutputSize();
  return true;
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  bool going = !Fullscreen();
  if (going) windowed_ = WindowedGeometry();
  if (going && !WindowManagerTakesFullscreen(window_)) {
    // Nobody would resize the window for a full-screen request: cover the display with it ourselves.
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) {
      LogWarning(Format("Window: cannot change full screen: {0}", SDL_GetError()));
      return;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    SDL_RaiseWindow(window_);
    coversScreen_ = true;
  } else if (!going && coversScreen_) {
    coversScreen_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else if (SDL_SetWindowFullscreen(window_, going ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    // The window manager puts the window back where it was when it leaves full screen.
    LogWarning(Format("Window: cannot change full screen: {0}", SDL_GetError()));
    return;
  }
  exposed_ = true;
  UpdateOutputSize();
}

bool Window::Fullscreen() const {
  return window_ && (coversScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                          SDL_WINDOW_FULLSCREEN_DESKTOP);
}

WindowRect Window::WindowedGeometry() const {
  if (!window_ || Fullscreen()) return windowed_;
  WindowRect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  // A window manager puts the frame where the window is asked to open: remember the frame's corner, or each
  // start would move the window by its title bar.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
    r.x -= left;
    r.y -= top;
  }
  return r;
}

bool Window::MakeHeadlessTarget(int width, int height) {
  if (renderer_) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    ++g_generation;
  }
  if (target_) {
    SDL_FreeSurface(target_);
    target_ = nullptr;
  }
  target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target_) {
    LogError(Format("Window: cannot create a {0}x{1} offscreen surface: {2}", width, height, SDL_GetError()));
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(target_);
  if (!renderer_) {
    LogError(Format("Window: cannot create the software renderer: {0}", SDL_GetError()));
    return false;
  }
  ++g_generation;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

void Window::Close() {
  ReleaseWindow();
  if (probe_.Running()) probe_.Finish(0);  // the answer would be for a window that is gone
  rendererPending_ = false;
}

void Window::ReleaseWindow() {
  if (window_) SDL_DelEventWatch(&Window::WatchEvents, this);
  if (renderer_) {
    SDL_DestroyRenderer(renderer_);  // its textures go with it: nothing may destroy them again
    ++g_generation;
  }
  renderer_ = nullptr;
  surfaceRenderer_ = false;
  coversScreen_ = false;
  surfaceW_ = surfaceH_ = 0;
  surfaceStale_ = false;
  damage_.clear();
  if (target_) SDL_FreeSurface(target_);
  target_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoInit_ = false;
}

void Window::Resize(int width, int height) {
  if (headless_) {
    if (target_ && target_->w == width && target_->h == height) return;
    MakeHeadlessTarget(std::max(1, width), std::max(1, height));
  } else if (window_) {
    SDL_SetWindowSize(window_, width, height);
  }
  UpdateOutputSize();
}

void Window::UpdateOutputSize() {
  int w = 1, h = 1;
  if (surfaceRenderer_ && window_) {
    // A resized window gets a new surface, and the old one goes when it is asked for: the renderer on it
    // goes first (its textures with it).
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (w != surfaceW_ || h != surfaceH_ || surfaceStale_) {
      surfaceStale_ = false;
      SDL_DestroyRenderer(renderer_);
      ++g_generation;
      renderer_ = WindowSurfaceRenderer(window_);
      if (renderer_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        surfaceW_ = surface->w;
        surfaceH_ = surface->h;
      } else {
        LogError(Format("Window: cannot draw into the resized window: {0}", SDL_GetError()));
        surfaceRenderer_ = false;
        surfaceW_ = surfaceH_ = 0;
      }
      exposed_ = true;
    }
    canvas_.SetOutputSize(std::max(1, surfaceW_), std::max(1, surfaceH_));
    return;
  }
  if (headless_ && target_) {
    w = target_->w;
    h = target_->h;
  } else if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  canvas_.SetOutputSize(w, h);
}

void Window::BeginFrame() {
  if (!renderer_) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void Window::SetDamage(const std::vector<SDL_Rect>& rects) { damage_ = rects; }

void Window::Present() {
  if (!renderer_) return;
  if (surfaceRenderer_ && window_) {
    SDL_RenderFlush(renderer_);
    if (damage_.empty())
      SDL_UpdateWindowSurface(window_);
    else
      SDL_UpdateWindowSurfaceRects(window_, damage_.data(), static_cast<int>(damage_.size()));
  } else {
    SDL_RenderPresent(renderer_);
  }
  damage_.clear();
  // Start-up is measured to the first picture a window shows (scripts/bench-window reads this line).
  if (++presents_ == 1 && !headless_) LogInfo("Window: first picture presented");
}

bool Window::PresentPaces() const {
  SDL_RendererInfo info;
  if (headless_ || !renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return false;
  return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

SDL_Surface* Window::ReadPixels() {
  if (!renderer_) return nullptr;
  if (headless_ && target_) return SDL_ConvertSurfaceFormat(target_, SDL_PIXELFORMAT_ARGB8888, 0);
  int w = canvas_.OutputWidth(), h = canvas_.OutputHeight();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) != 0) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

bool Window::SavePng(const std::string& path) {
  SDL_Surface* surface = ReadPixels();
  if (!surface) {
    LogError(Format("Window: cannot read the picture for {0}: {1}", path, SDL_GetError()));
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) LogError(Format("Window: cannot write {0}: {1}", path, IMG_GetError()));
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
