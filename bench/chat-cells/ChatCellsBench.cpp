// The chat list of a long conversation with the real cell templates: CPU per frame while it scrolls, with
// the cells that come into view filled and measured, and with the frame also drawn by the headless renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "../../tests/chat/ChatScreen.h"
#include "chat/ChatComponents.h"
#include "chat/ChatUIComponent.h"
#include "core/PrefabManager.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRenderer.h"
#include "state/DataManager.h"
#include "text/StringTable.h"
#include "support/SaveFolder.h"

namespace {

using vask::ui::ChatUIComponent;
using vask::util::DataManager;
using NodeType = vask::chat::NodeType;

constexpr int kFirst = 10000100;
constexpr int kRows = 40;
constexpr double kFrame = 1.0 / 60.0;

class World {
 public:
  World() {
    engine::SetConsoleLogging(false);
    folder_ = testsupport::UseFreshSaveFolder("tl-cells-bench");
    if (folder_.empty()) std::abort();
    DataManager::ResetForTests();
    Table::ResetForTests();
    DataManager::InitDefualtES3Setting();
    engine::Scene::ResetForTests();
    engine::Resources::SetRoot(TL_BUILD_DIR "/Resources");
    engine::FontLibrary::ResetForTests();
    engine::FontLibrary::Get().LoadConfig(TL_BUILD_DIR "/Resources/Fonts/fonts.json");
    engine::SpriteLibrary::ResetForTests();
    engine::SpriteLibrary::Get().LoadAllAtlases();
    DataManager::LoadGameDataFromAutoSavedGameData();
    Manager::StringTable::SetLanguageSource([] { return vask::data::Languages::ENG; });

    engine::WindowOptions options;
    options.headless = true;
    options.width = 1080;
    options.height = 1920;
    if (!window_.Open(options)) std::abort();

    vask::ui::RegisterChatComponents();  // the cell templates name the chat's components
    const chat_test::ChatScreen screen = chat_test::BuildChatScreen(1590);
    engine::RectTransform& content = screen.root->Find("Content")->Transform();
    content.SetSizeDelta({0, content.SizeDelta().y});
    list_ = screen.list;
    chat_ = screen.chat;
    list_->SetSpacing(24);
    engine::GameObject::Create("Prefabs")->AddComponent<PrefabManager>()->Load();
    Generate();
  }

  ~World() {
    engine::Scene::ResetForTests();
    window_.Close();
    Manager::StringTable::SetLanguageSource({});
    engine::SpriteLibrary::ResetForTests();
    engine::FontLibrary::ResetForTests();
    engine::SaveFile::CloseAll();
    DataManager::ResetForTests();
    Table::ResetForTests();
    engine::Preferences::ResetForTests();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // A few dozen rows of the kinds a chapter shows most (two speakers with portraits, the player, system
  // lines, a picture now and then), repeated through a transcript of `entries` entries with their name cells.
  void Generate() {
    for (int i = 0; i < 2; ++i) {
      ::SourceList picture;
      picture.Num = i + 1;
      picture.Image = i == 0 ? "Thumbnail/portrait_mina" : "Thumbnail/portrait_gu";
      Table::SourceList().Add(std::move(picture));
      ::Language name;
      name.num = i + 1;
      name.eng = i == 0 ? "Mina" : "Gu";
      Table::Language().Add(std::move(name));
    }
    for (int i = 0; i < kRows; ++i) {
      ChatData row;
      row.num = kFirst + i * 10;
      row.position = i % 4 == 3 ? 2 : 1;
      row.thumbnail = row.position == 1 ? 1 + (i / 2) % 2 : 0;
      row.nameCode = row.thumbnail;
      row.type = static_cast<int>(NodeType::NormalDialog);
      std::string text = "Line " + std::to_string(i) + " of the night: did you hear that too?";
      if (i % 10 == 5) {
        row.type = static_cast<int>(NodeType::SystemMessage);
        row.position = 0;
        text = "Gu has joined the chat";
      } else if (i % 13 == 7) {
        row.type = static_cast<int>(NodeType::Image);
        text = "img_hallway_flicker";
      } else if (i % 3 == 0) {
        text += ";A second line;and a third, longer one that wraps across the bubble's whole width";
      }
      ChatLanguage language;
      language.num = row.num;
      language.eng = text;
      Table::ChatLanguage().Add(std::move(language));
      Table::ChatData().Add(std::move(row));
    }
  }

  // A restored transcript of `entries` entries: the rows repeat, each with the height its cell measured
  // (as the save keeps them), and the list is laid out at its end.
  void Fill(int entries) {
    chat_->Initialize();
    for (int i = 0; i < kRows; ++i) chat_->AddSaveChatDataList(vask::data::SavedChatData(kFirst + i * 10, false));
    chat_->ResizeScrollRect(false);
    std::map<int, float> measured;
    for (const auto& entry : chat_->SaveChatDataList()) measured[entry.id] = entry.height;
    chat_->SaveChatDataList().clear();

    int previousSpeaker = -1;
    for (int i = 0; static_cast<int>(chat_->SaveChatDataList().size()) < entries; ++i) {
      const int id = kFirst + (i % kRows) * 10;
      const ChatData* row = Table::ChatData().Find(id);
      const int count = static_cast<int>(chat_->SaveChatDataList().size());
      if (row->thumbnail != 0 && row->thumbnail != previousSpeaker && count + 1 < entries) {
        vask::data::SavedChatData name(id, true);
        name.height = 100.0f;
        chat_->AddSaveChatDataList(name);
      }
      previousSpeaker = row->thumbnail;
      vask::data::SavedChatData entry(id, false);
      entry.height = measured[id];
      chat_->AddSaveChatDataList(entry);
    }
    chat_->ResizeScrollRect(true);
  }

  std::string folder_;
  engine::Window window_;
  engine::UIRenderer renderer_;
  engine::ListView* list_ = nullptr;
  ChatUIComponent* chat_ = nullptr;
};

void Scroll(benchmark::State& state, bool draw) {
  World world;
  world.Fill(static_cast<int>(state.range(0)));
  const float size = world.list_->ScrollSize();
  float position = size;
  for (auto _ : state) {
    // Upwards through the conversation by range(1) canvas pixels a frame (40: reading along; 400: a fling
    // that brings in new cells every frame), then again from the end.
    position -= static_cast<float>(state.range(1));
    if (position < 0) position = size;
    world.list_->SetScrollPosition(position);
    engine::Runtime::Step(kFrame);
    if (draw) world.renderer_.DrawFrame(world.window_);
  }
  state.counters["entries"] = static_cast<double>(world.chat_->SaveChatDataList().size());
  state.counters["cells"] = static_cast<double>(world.list_->ActiveCellCount() + world.list_->RecycledCellCount());
  if (draw) {
    // Draws of the last frame the software renderer made by a shortcut, and the stretches it keeps for them.
    state.counters["shortcuts"] = world.renderer_.Context().LastShortcuts();
    state.counters["kept_MB"] = static_cast<double>(engine::DrawContext::KeptStretchBytes()) / (1 << 20);
  }
}

void BM_ScrollChatCells(benchmark::State& state) { Scroll(state, false); }
void BM_ScrollChatCellsAndDraw(benchmark::State& state) { Scroll(state, true); }

BENCHMARK(BM_ScrollChatCells)
    ->Args({10000, 40})
    ->Args({10000, 400})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ScrollChatCellsAndDraw)
    ->Args({10000, 40})
    ->Args({10000, 400})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
