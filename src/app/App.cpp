#include "app/App.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/GameEntry.h"
#include "app/Script.h"
#include "app/Startup.h"
#include "app/WindowMemory.h"
#include "app/WriterFlags.h"
#include "config/VersionInfo.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/store/DataFolder.h"
#include "engine/store/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FrameLoop.h"
#include "engine/ui/Font.h"
#include "engine/ui/Input.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScreenFade.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRenderer.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string ExeDir() {
  char* base = SDL_GetBasePath();
  std::string dir = base ? base : "./";
  SDL_free(base);
  return dir;
}

// A start that cannot go on: one line on the console (and, with a display, in a message box, since a game
// started from the desktop menu has no console), then the status.
int StartupFailure(const AppOptions& o, const std::string& why) {
  std::string line = "threadlight: cannot start: " + why;
  std::fprintf(stderr, "%s\n", line.c_str());
  engine::LogError(line);
  if (!o.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Threadlight", line.c_str(), nullptr);
  return kStartupFailed;
}

// Runs the script one step at a time inside the frame (after input polling, before Update).
class ScriptRunner {
 public:
  ScriptRunner(Script script, std::string source, engine::Window& window, engine::UIRenderer& renderer)
      : script_(std::move(script)), source_(std::move(source)), window_(window), renderer_(renderer) {}

  bool Done() const { return index_ >= script_.steps.size() && !capturePending_; }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  // The Dispatch phase of each frame.
  void OnDispatch() {
    if (pendingKeyUp_ != engine::KeyCode::None) {
      engine::EventSystem::Get().InjectKeyUp(pendingKeyUp_);
      pendingKeyUp_ = engine::KeyCode::None;
    }
    if (Failed() || index_ >= script_.steps.size()) return;
    const ScriptStep& step = script_.steps[index_];
    float dt = engine::Time::UnscaledDeltaTime();
    switch (step.kind) {
      case ScriptStep::Kind::TapPoint:
        engine::EventSystem::Get().InjectTap({step.x, step.y});
        Next();
        break;
      case ScriptStep::Kind::Scroll:
        engine::EventSystem::Get().InjectScroll({step.x, step.y}, {0, step.notches});
        Next();
        break;
      case ScriptStep::Kind::TapObject: {
        engine::GameObject* target = FindForScript(step.target);
        if (!target) return Fail(step, "no object \"" + step.target + "\"");
        if (!target->ActiveInHierarchy()) return Fail(step, "\"" + step.target + "\" is not active");
        engine::EventSystem::Get().InjectTap(target->Transform().CanvasRect().Center());
        Next();
        break;
      }
      case ScriptStep::Kind::Key: {
        engine::KeyCode key = engine::Input::FromName(step.target);
        if (key == engine::KeyCode::None) return Fail(step, "unknown key \"" + step.target + "\"");
        engine::EventSystem::Get().InjectKeyDown(key);
        pendingKeyUp_ = key;
        Next();
        break;
      }
      case ScriptStep::Kind::Wait:
        // The frame that starts the wait counts: "wait 1" at 0.25 s per frame lasts four frames.
        waited_ += dt;
        if (waited_ + 1e-6 >= step.seconds) Next();
        break;
      case ScriptStep::Kind::Frames:
        if (++framesWaited_ >= step.frames) Next();
        break;
      case ScriptStep::Kind::WaitActive: {
        engine::GameObject* target = FindForScript(step.target);
        if (target && target->ActiveInHierarchy()) {
          Next();
        } else {
          waited_ += dt;
          if (waited_ > step.seconds + 1e-6)
            return Fail(step, engine::Format("\"{0}\" not active after {1} s", step.target, step.seconds));
        }
        break;
      }
      case ScriptStep::Kind::Screenshot:
        capturePath_ = step.target;
        capturePending_ = true;
        renderer_.Invalidate();  // a window's back buffer is only whole in a frame that draws
        captureLine_ = step.line;
        Next();
        break;
      case ScriptStep::Kind::Dump:
        if (!DumpScene(step.target)) return Fail(step, "cannot write \"" + step.target + "\"");
        Next();
        break;
    }
  }

  // After the frame is drawn.
  void AfterDraw() {
    if (!capturePending_) return;
    capturePending_ = false;
    if (!window_.SavePng(capturePath_))
      error_ = engine::Format("{0}:{1}: cannot write the screenshot \"{2}\"", source_, captureLine_, capturePath_);
  }

 private:
  void Next() {
    ++index_;
    waited_ = 0;
    framesWaited_ = 0;
  }
  void Fail(const ScriptStep& step, const std::string& what) {
    error_ = engine::Format("{0}:{1}: {2} ({3})", source_, step.line, what, step.text);
  }

  Script script_;
  std::string source_;
  engine::Window& window_;
  engine::UIRenderer& renderer_;
  size_t index_ = 0;
  double waited_ = 0;
  int framesWaited_ = 0;
  engine::KeyCode pendingKeyUp_ = engine::KeyCode::None;
  bool capturePending_ = false;
  std::string capturePath_;
  int captureLine_ = 0;
  std::string error_;
};

}  // namespace

int Main(int argc, char** argv) {
  AppOptions options;
  std::string message;
  int code = ParseAppOptions(argc, argv, options, message);
  if (code >= 0) {
    if (!message.empty()) std::fprintf(stderr, "threadlight: %s\n", message.c_str());
    return code;
  }
  if (options.version) {
    std::printf("threadlight %s\n", CoreSystem::VersionInfo::VersionText().c_str());
    return 0;
  }
  return Run(options);
}

int Run(const AppOptions& options) {
  AppOptions o = options;
  if (!o.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    // A run that plays itself can go on without a window; a player's run cannot.
    if (!o.autoplay && o.script.empty() && o.frames < 0 && o.screenshot.empty()) {
      std::fprintf(stderr,
                   "threadlight: no display found: the game needs a display to be played.\n"
                   "To watch it play without one: threadlight --headless --autoplay 7 --until-chapter 2\n");
      return kStartupFailed;
    }
    std::fprintf(stderr, "threadlight: no display found, running headless\n");
    o.headless = true;
  }

  // The GL driver is asked for its name first thing, so that the answer comes as early as it can.
  engine::Window window;
  engine::WindowOptions wo;
  wo.headless = o.headless;
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  wo.renderer = o.renderer == "gpu"        ? engine::RendererChoice::Gpu
                : o.renderer == "software" ? engine::RendererChoice::Software
                                           : engine::RendererChoice::Auto;
  window.AskGlDriver(wo);

  // A trial from another row or with other flags plays in a folder of its own, never in the player's saves.
  ScratchFolder scratch;
  if (WantsScratchDataFolder(o)) {
    std::string error;
    if (scratch.Make(error).empty()) return StartupFailure(o, error);
    o.dataDir = scratch.Path();
    std::fprintf(stderr, "threadlight: a trial run: saves, preferences and the log go to %s (removed at exit)\n",
                 o.dataDir.c_str());
  }

  // Folders and the log. A data folder given on the command line keeps the log too (a run of its own);
  // otherwise the log lives in the state folder. The checks write to the log file only, so that a start
  // that cannot go on prints the one line that says why.
  std::string dataDir = o.dataDir.empty() ? engine::DefaultDataFolder() : o.dataDir;
  engine::SetDataFolder(dataDir);
  std::string stateDir = o.dataDir.empty() ? engine::DefaultStateFolder() : dataDir;
  const bool console = engine::ConsoleLogging();
  engine::SetConsoleLogging(false);
  std::string why = dataDir.empty() || stateDir.empty()
                        ? "no home folder: HOME is unset and the password database names none; give --data-dir"
                        : CheckDataFolder(dataDir);
  // A second game on the same saves would find the files locked and take them for broken.
  if (why.empty()) why = engine::LockDataFolder(dataDir);
  if (why.empty()) {
    if (stateDir != dataDir && engine::EnsureFolder(stateDir)) MoveOldLog(dataDir, stateDir);
    engine::OpenLogFile(stateDir + "/threadlight.log");
  }
  engine::LogInfo("Threadlight " + CoreSystem::VersionInfo::VersionText());
  engine::DeviceInfo::SetAppVersion(std::string(CoreSystem::VersionInfo::Version));
  std::string exeDir = ExeDir();
  ShippedFolder resourceFolder = FindShippedFolder(o.resources, exeDir, "Resources");
  ShippedFolder tableFolder = FindShippedFolder(o.data, exeDir, "data");
  std::string resources = resourceFolder.path, tables = tableFolder.path;
  if (why.empty()) why = CheckResources(resourceFolder, !o.gallery);
  if (why.empty() && !o.gallery && HasGameEntry()) why = CheckTables(tableFolder);
  if (!why.empty()) return StartupFailure(o, why);
  if (!o.gallery) {
    // A watched story's rows are checked against the tables built from it, by the game's entry.
    std::string bad = o.watch.empty() ? CheckStoryPresets(o, tables) : CheckWatch(o);
    if (!bad.empty()) {
      std::fprintf(stderr, "threadlight: %s\n", bad.c_str());
      return 2;
    }
  }
  // Until the fonts' answer is in (they open while the window does), the console's lines wait, so that a start
  // that cannot go on prints only why.
  engine::HoldConsole();
  engine::SetConsoleLogging(console);
  SetFolders(dataDir, tables, resources);
  SetOptions(o);
  if (!o.lang.empty()) engine::DeviceInfo::SetSystemLanguageOverride(o.lang);
  engine::Resources::SetRoot(resources);
  engine::LogInfo(engine::Format("Folders: resources {0}, data {1}, saves {2}, log {3}", resources, tables,
                                 dataDir, stateDir));

  // The script is read before anything opens, so a bad one fails at once.
  std::optional<Script> script;
  if (!o.script.empty()) {
    std::string error;
    script = LoadScript(o.script, error);
    if (!script) {
      engine::ReleaseConsole(true);
      std::fprintf(stderr, "threadlight: script error: %s\n", error.c_str());
      engine::LogError("Script: " + error);
      return 3;
    }
  }

  // Without --window a desktop window opens where it was left, else as large as the screen allows.
  const std::string windowMemory = stateDir + "/window.json";
  if (!o.headless && !o.windowGiven) {
    engine::WindowPlacement placement;
    placement.fitToScreen = true;
    if (auto m = ReadWindowMemory(windowMemory)) {
      placement.remembered = m->rect;
      placement.fullscreen = m->fullscreen;
    }
    window.SetPlacement(std::move(placement));
  }
  // The fonts open (fontconfig's cache, a dozen faces) while the window opens; their answer is taken before
  // anything draws. The first frame's picture decodes meanwhile too.
  std::future<std::string> fontCheck = CheckFontsAside(resources);
  if (!o.gallery)
    if (std::string picture = FirstPicture(); !picture.empty()) engine::SpriteLibrary::Get().DecodeAhead(picture);
  if (!window.Open(wo)) {
    fontCheck.wait();
    engine::ReleaseConsole(true);
    std::fprintf(stderr, "threadlight: cannot open the window: %s\n", SDL_GetError());
    return 1;
  }
  if (std::string fonts = fontCheck.get(); !fonts.empty()) {
    window.Close();
    engine::ReleaseConsole(false);
    engine::SetConsoleLogging(false);
    return StartupFailure(o, fonts);
  }
  engine::ReleaseConsole(true);
  if (!o.safeArea.empty() && !window.GetCanvas().ParseSafeArea(o.safeArea)) {
    std::fprintf(stderr, "threadlight: --safe-area: expected L,T,R,B in canvas pixels, got \"%s\"\n",
                 o.safeArea.c_str());
    return 2;
  }
  engine::Canvas::SetMain(&window.GetCanvas());
  if (!o.headless && window.SdlWindow()) {
    if (auto icon = engine::LoadSpriteFile(resources + "/Atlas/UI/app_icon.png", "app_icon"))
      SDL_SetWindowIcon(window.SdlWindow(), icon->Surface());
  }

  if (fs::is_directory(resources + "/Transition Data")) engine::ScreenFade::Get().LoadPresets(resources + "/Transition Data");

  // A completion posted by a worker wakes a loop that sleeps until input (SDL_PushEvent is thread-safe).
  if (!o.headless) {
    engine::SetMainThreadWakeHook([] {
      SDL_Event wake{};
      wake.type = SDL_USEREVENT;
      SDL_PushEvent(&wake);
    });
  }
  engine::EventSystem::Get().SetCanvas(&window.GetCanvas());
  engine::EventSystem::Get().InstallFrameHook(true);
  engine::UIRenderer renderer;
  std::unique_ptr<ScriptRunner> runner;
  if (script) runner = std::make_unique<ScriptRunner>(std::move(*script), o.script, window, renderer);
  if (runner) engine::Runtime::AddHook(engine::FramePhase::Dispatch, [&] { runner->OnDispatch(); });
  engine::Runtime::AddHook(engine::FramePhase::Animate,
                           [] { engine::ScreenFade::Get().Update(engine::Time::UnscaledDeltaTime()); });
  engine::FrameLoop loop(window, [&] {
    bool drew = renderer.DrawFrame(window);
    if (const OverlayDrawer& overlay = GetOverlayDrawer(); overlay && overlay(window.SdlWindow(), window.Renderer()))
      drew = true;
    if (runner) runner->AfterDraw();
    return drew;
  });
  engine::Runtime::AddActivityCheck([] { return engine::ScreenFade::Get().IsFading(); });

  // The main scene (or the gallery), then the game's entry.
  bool gameOwnsBack = HasGameEntry();
  engine::GameObject* root = nullptr;
  if (o.gallery) {
    root = engine::GameObject::Create("Gallery");
    root->Transform().SetAnchors({0, 0}, {1, 1});
    root->Transform().SetSizeDelta({0, 0});
    BuildGallery(root);
  } else if (engine::Resources::Exists("Scenes/Main.json")) {
    engine::SceneLoadResult main = engine::LoadScene("Scenes/Main");
    if (!main.root) {
      std::fprintf(stderr, "threadlight: %s\n", main.error.c_str());
      return 1;
    }
    root = main.root;
  } else {
    root = engine::GameObject::Create("Canvas");
    root->Transform().SetAnchors({0, 0}, {1, 1});
    root->Transform().SetSizeDelta({0, 0});
  }
  RunGameEntry(root);
  std::string refused;
  const int refusedStatus = StartRefused(&refused);
  if (refusedStatus != 0) std::fprintf(stderr, "threadlight: %s\n", refused.c_str());

  int frames = o.frames;
  if (frames < 0 && o.headless && !runner && !o.autoplay) frames = 1;
  double fixedDt = o.fixedDt > 0 ? o.fixedDt : (o.headless ? 1.0 / 60.0 : -1.0);
  // A stepped run shows every worker's answer on a fixed frame, whatever the machine's load.
  engine::SetQueueWaitsForWorkers(fixedDt > 0);
  uint64_t last = SDL_GetPerformanceCounter();
  int frame = 0;
  int exitCode = refusedStatus;
  while (exitCode == 0 && !engine::Runtime::QuitRequested()) {
    double dt = fixedDt;
    uint64_t now = SDL_GetPerformanceCounter();
    if (dt < 0) dt = std::min(0.1, static_cast<double>(now - last) / SDL_GetPerformanceFrequency());
    last = now;
    loop.Frame(dt);
    if (!o.headless && engine::Input::GetKeyDown(engine::KeyCode::F11)) window.ToggleFullscreen();
    ++frame;
    if (runner && runner->Failed()) {
      std::fprintf(stderr, "threadlight: script error: %s\n", runner->Error().c_str());
      engine::LogError("Script: " + runner->Error());
      exitCode = 3;
      break;
    }
    if (runner && runner->Done()) break;
    if (frames >= 0 && frame >= frames) break;
    if (!gameOwnsBack && engine::Input::BackPressed()) break;
    if (!o.headless && fixedDt < 0)
      loop.Wait(static_cast<double>(SDL_GetPerformanceCounter() - now) / SDL_GetPerformanceFrequency());
  }

  if (!o.screenshot.empty() && exitCode == 0) {
    renderer.Invalidate();
    renderer.DrawFrame(window);
    if (const OverlayDrawer& overlay = GetOverlayDrawer()) overlay(window.SdlWindow(), window.Renderer());
    if (!window.SavePng(o.screenshot)) exitCode = 1;
  }
  if (!o.headless && window.SdlWindow() && !o.windowGiven)
    WriteWindowMemory(windowMemory, {window.WindowedGeometry(), window.Fullscreen()});
  engine::Runtime::SendApplicationQuit();
  engine::Scene::TearDown();
  engine::Canvas::SetMain(nullptr);
  engine::SetMainThreadWakeHook(nullptr);
  engine::SetQueueWaitsForWorkers(false);
  window.Close();
  return exitCode;
}

}  // namespace app
