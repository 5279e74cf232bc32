/*
 * Draws a Dear ImGui window over the finished scene and turns its widgets into DebugActions calls.
 * Draw drives each frame: Start makes the ImGui context when needed, NewFrame feeds it input,
 * Panels builds the widgets and applies edits at once, and the result is then rendered. Input
 * comes from an SDL event watch when there is a window, or from the stored headless pointer when
 * there is none. Panels also records where the stat sliders landed, which StatSliderRect reads
 * afterwards. Nothing is drawn unless SetShown has accepted the request while the debug switch was
 * on.
 */
#include "devtools/DebugOverlay.h"

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <SDL.h>

#include <algorithm>
#include <cfloat>
#include <vector>
#include <string>

#include "config/Define.h"
#include "config/GameSetting.h"
#include "devtools/DebugActions.h"
#include "timeline/StoryGraphScreen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/DrawContext.h"
#include "media/MovieManager.h"

namespace devtools {

namespace {
// Owns the single overlay. Emptying the slot destroys its ImGui context too, and the next Get
// starts from a new one.
std::unique_ptr<DebugOverlay>& Slot() {
  static std::unique_ptr<DebugOverlay> overlay;
  return overlay;
}

// ImGui's SDL platform side takes the window's events while the overlay lives.
int WatchEvents(void* /*self*/, SDL_Event* event) {
  // A watch sees events without removing them from the queue, so the game still receives them. SDL
  // ignores what a watch returns.
  ImGui_ImplSDL2_ProcessEvent(event);
  return 0;
}
}  // namespace

struct DebugOverlay::Impl {
  SDL_Renderer* renderer = nullptr;
  SDL_Window* window = nullptr;
  ImGuiContext* context = nullptr;
  LogTail log;
  int jumpId = 0;
  int jumpChapter = 1;
  int newEvent = 0;
  // A ring of the last 120 frame times; frameAt is the slot written next.
  float frameMs[120] = {};
  int frameAt = 0;
  // ImGui reads -FLT_MAX as no mouse position, so nothing is hovered until a pointer is set.
  ImVec2 pointer{-FLT_MAX, -FLT_MAX};
  bool pointerDown = false;
  std::vector<ImVec4> statRects;  // by character index: left, top, right, bottom

  ~Impl() { Shutdown(); }

  void Start(SDL_Window* w, SDL_Renderer* r) {
    // The backend's textures belong to one renderer, so a different renderer means tearing down
    // and building again, while the same one costs nothing.
    if (context && renderer == r) return;
    Shutdown();
    IMGUI_CHECKVERSION();
    context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
    ImGui::StyleColorsDark();
    ImGui::GetStyle().ScaleAllSizes(1.5f);
    ImGui::GetIO().FontGlobalScale = 1.5f;
    window = w;
    renderer = r;
    if (window) {
      ImGui_ImplSDL2_InitForSDLRenderer(window);
      SDL_AddEventWatch(&WatchEvents, this);
    }
    ImGui_ImplSDLRenderer_Init(renderer);
  }

  void Shutdown() {
    // Start and the destructor both come through here, so a call with nothing built has to do
    // nothing.
    if (!context) return;
    // The backends keep their data in the ImGui context, so they are shut down before it is
    // destroyed. The event watch goes before the SDL backend, or an event could reach a backend
    // that is gone.
    ImGui_ImplSDLRenderer_Shutdown();
    if (window) {
      SDL_DelEventWatch(&WatchEvents, this);
      ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context);
    context = nullptr;
    renderer = nullptr;
    window = nullptr;
  }

  void NewFrame() {
    ImGui_ImplSDLRenderer_NewFrame();
    if (window) {
      ImGui_ImplSDL2_NewFrame();
    } else {
      // With no window there is no platform backend, so size, time step and mouse are filled in by
      // hand before ImGui::NewFrame reads them.
      ImGuiIO& io = ImGui::GetIO();
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer, &w, &h);
      io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
      // ImGui asserts on a time step that is not positive, so a frame measured as 0 counts as
      // 0.0001 seconds.
      io.DeltaTime = std::max(1e-4f, engine::Time::UnscaledDeltaTime());
      io.MousePos = pointer;
      io.MouseDown[0] = pointerDown;
    }
    ImGui::NewFrame();
  }

  void Panels() {
    const ImGuiIO& io = ImGui::GetIO();
    // FirstUseEver gives starting values only: the window can be moved and resized afterwards. As
    // no ini file is kept, a new context returns to them.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 16, io.DisplaySize.y * 0.62f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    ImGui::Begin("Threadlight developer");
    frameMs[frameAt] = engine::Time::UnscaledDeltaTime() * 1000.0f;
    // After slot 119 the index wraps to 0. It then points at the oldest sample, which is why
    // PlotLines takes it as its offset and draws from oldest to newest.
    frameAt = (frameAt + 1) % IM_ARRAYSIZE(frameMs);
    ImGui::Text("frame %.1f ms   memory %.1f MiB", engine::Time::UnscaledDeltaTime() * 1000.0f,
                static_cast<double>(ResidentBytes()) / (1024.0 * 1024.0));
    ImGui::PlotLines("##frames", frameMs, IM_ARRAYSIZE(frameMs), frameAt, nullptr, 0.0f, 50.0f, ImVec2(-1, 40));
    if (ImGui::CollapsingHeader("Current row", ImGuiTreeNodeFlags_DefaultOpen))
      for (const std::string& line : DebugActions::CurrentRow()) ImGui::TextWrapped("%s", line.c_str());
    if (ImGui::Button(vask::ui::StoryGraphScreen::Find() && vask::ui::StoryGraphScreen::Find()->IsOpen() ? "Hide row graph" : "Row graph"))
      vask::ui::StoryGraphScreen::Toggle();
    if (ImGui::CollapsingHeader("Jump", ImGuiTreeNodeFlags_DefaultOpen)) {
      ImGui::SetNextItemWidth(260);
      ImGui::InputInt("row##jump", &jumpId, 1, 100);
      ImGui::SameLine();
      if (ImGui::Button("Go to row")) DebugActions::JumpTo(jumpId);
      ImGui::SetNextItemWidth(260);
      ImGui::InputInt("chapter##jump", &jumpChapter);
      ImGui::SameLine();
      if (ImGui::Button("Go to chapter")) DebugActions::JumpToChapter(jumpChapter);
    }
    // Cleared each frame, so a folded Characters header leaves no old rectangles behind.
    statRects.clear();
    if (ImGui::CollapsingHeader("Characters", ImGuiTreeNodeFlags_DefaultOpen)) {
      for (const CharacterRow& c : DebugActions::Characters()) {
        // Each character has a checkbox with the same label, "unlocked"; the pushed index keeps
        // their ImGui ids apart.
        ImGui::PushID(c.index);
        int stat = c.stat;
        const float sliderWidth = io.DisplaySize.x * 0.45f;
        ImGui::SetNextItemWidth(sliderWidth);
        // SetStat saves each time, so it is called only when the value really differs from the one
        // just read. A drag that passes through several values writes each value seen in a frame.
        if (ImGui::SliderInt(c.name.c_str(), &stat, vask::global::Define::StatMinimum,
                             vask::global::Define::StatMaximum) && stat != c.stat)
          DebugActions::SetStat(c.index, stat);
        // The slider's frame (the item's rect also holds the name beside it).
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        // Grows the list to reach this index; entries in between stay all zero, which
        // StatSliderRect treats as not drawn.
        if (statRects.size() <= static_cast<size_t>(c.index)) statRects.resize(static_cast<size_t>(c.index) + 1);
        // The right edge comes from the slider's width: at a display width of 1080 the slider is
        // 486 wide, so one starting at x 20 ends at 506.
        statRects[static_cast<size_t>(c.index)] = ImVec4(min.x, min.y, min.x + sliderWidth, max.y);
        ImGui::SameLine();
        bool unlocked = c.unlocked;
        if (ImGui::Checkbox("unlocked", &unlocked)) DebugActions::SetUnlocked(c.index, unlocked);
        ImGui::PopID();
      }
    }
    if (ImGui::CollapsingHeader("Event flags")) {
      for (int id : DebugActions::EventIds()) {
        bool on = DebugActions::Event(id);
        if (ImGui::Checkbox(std::to_string(id).c_str(), &on)) DebugActions::SetEvent(id, on);
        ImGui::SameLine();
        // Checkboxes flow along a line until fewer than 160 pixels remain: with 150 left the next
        // one starts a new line. The NewLine after the loop ends the line that the last SameLine
        // held open.
        if (ImGui::GetContentRegionAvail().x < 160) ImGui::NewLine();
      }
      ImGui::NewLine();
    }
    for (const CollectionKind& kind : DebugActions::Collections()) {
      if (!ImGui::CollapsingHeader(kind.title)) continue;
      // The same number can be a key in several kinds, so the title is part of each checkbox's id.
      // It is pushed after the header test, so a folded kind skips both push and pop.
      ImGui::PushID(kind.title);
      for (int id : kind.keys()) {
        bool on = kind.get(id);
        if (ImGui::Checkbox(std::to_string(id).c_str(), &on)) kind.set(id, on);
        ImGui::SameLine();
        if (ImGui::GetContentRegionAvail().x < 160) ImGui::NewLine();
      }
      ImGui::NewLine();
      ImGui::PopID();
    }
    if (ImGui::CollapsingHeader("Tickets")) {
      ImGui::Text("balance %d", DebugActions::Tickets());
      for (int amount : {-10, -1, 1, 10}) {
        ImGui::SameLine();
        // Negative amounts already carry their sign; only positive ones need the "+" added.
        if (ImGui::Button((amount > 0 ? "+" + std::to_string(amount) : std::to_string(amount)).c_str()))
          DebugActions::AdjustTickets(amount);
      }
    }
    if (ImGui::CollapsingHeader("Video")) {
      auto* movie = engine::Scene::FindObjectOfType<vask::media::MovieManager>(true);
      if (!movie) {
        ImGui::TextUnformatted("no video surface in the scene");
      } else {
        ImGui::Text("%s %s", movie->IsPlaying() ? "playing" : "stopped", movie->Current().c_str());
        if (ImGui::Button("Play")) movie->OnDevPlay();
        ImGui::SameLine();
        if (ImGui::Button("URL")) movie->OnDevUrl();
        ImGui::SameLine();
        if (ImGui::Button("Stop")) movie->Stop();
      }
    }
    if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) {
      ImGui::BeginChild("log", ImVec2(0, 220), true);
      const auto& lines = log.Lines();
      // Shows the last 40 lines: of 200, those from index 160. The size test keeps the unsigned
      // subtraction from wrapping when there are fewer.
      const size_t from = lines.size() > 40 ? lines.size() - 40 : 0;
      for (size_t i = from; i < lines.size(); ++i) ImGui::TextWrapped("%s", lines[i].c_str());
      // Runs each frame, so the newest line stays in view and scrolling up does not last.
      ImGui::SetScrollHereY(1.0f);
      ImGui::EndChild();
    }
    ImGui::End();
  }
};

DebugOverlay& DebugOverlay::Get() {
  if (!Slot()) Slot() = std::make_unique<DebugOverlay>();
  return *Slot();
}

void DebugOverlay::ResetForTests() { Slot().reset(); }

DebugOverlay::DebugOverlay() : impl_(std::make_unique<Impl>()) {}
DebugOverlay::~DebugOverlay() = default;

bool DebugOverlay::Enabled() { return vask::global::GameSetting::Instance().Cheat_DebugLog_Mode; }

bool DebugOverlay::HandleBack() {
  if (!Enabled()) {
    // If the switch was turned off while the overlay was open, the key closes it and still goes on
    // to the game.
    if (shown_) SetShown(false);
    return false;
  }
  SetShown(!shown_);
  return true;
}

void DebugOverlay::SetShown(bool shown) {
  // A request to show is refused while the switch is off; a request to hide is always honoured.
  shown_ = shown && Enabled();
  // The picture changes either way: the next frame draws the scene again.
  engine::RequestRedraw();
}

void DebugOverlay::SetHeadlessPointer(float x, float y, bool down) {
  impl_->pointer = ImVec2(x, y);
  impl_->pointerDown = down;
}

bool DebugOverlay::StatSliderRect(int index, float& left, float& top, float& right, float& bottom) const {
  // Tells of the last frame built; on false the four outputs are left untouched.
  if (index < 0 || static_cast<size_t>(index) >= impl_->statRects.size()) return false;
  const ImVec4& r = impl_->statRects[static_cast<size_t>(index)];
  if (r.z <= r.x) return false;
  left = r.x;
  top = r.y;
  right = r.z;
  bottom = r.w;
  return true;
}

bool DebugOverlay::Draw(SDL_Window* window, SDL_Renderer* renderer) {
  // Start comes before NewFrame, which needs a context, and the widgets must be complete before
  // Render produces the draw data.
  if (!shown_ || !renderer) return false;
  impl_->Start(window, renderer);
  impl_->NewFrame();
  impl_->Panels();
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  // The scene under the overlay is drawn afresh each frame it shows.
  engine::RequestRedraw();
  return true;
}

}  // namespace devtools
