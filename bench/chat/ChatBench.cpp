// The chat player at the highest speed over a generated 5,000-row chapter, tapped every 0.6 s of game time:
// CPU per row and frames per row; a list of 10,000 transcript entries scrolled frame by frame and laid out
// whole; and the script's interpreter alone playing the same chapter headless, as a coverage run does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tests/chat/ChatScreen.h"
#include "chat/ChatComponents.h"
#include "chat/ChatUIComponent.h"
#include "chat/interp/ChatInterpreter.h"
#include "chat/interp/MemoryChatState.h"
#include "chat/cells/ChatCellView.h"
#include "core/AppMain.h"
#include "core/PrefabManager.h"
#include "data/DataBaseManager.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ListView.h"
#include "state/DataManager.h"
#include "text/StringTable.h"
#include "support/SaveFolder.h"

namespace {

using vask::ui::ChatUIComponent;
using vask::util::DataManager;
using NodeType = vask::chat::NodeType;
using Command = vask::chat::Command;
using Parameter = vask::chat::Parameter;

constexpr int kFirst = 10000100;
constexpr double kFrame = 1.0 / 60.0;

class World {
 public:
  World() {
    engine::SetConsoleLogging(false);
    folder_ = testsupport::UseFreshSaveFolder("tl-chat-bench");
    if (folder_.empty()) std::abort();
    DataManager::ResetForTests();
    Table::ResetForTests();
    DataManager::InitDefualtES3Setting();
    engine::Scene::ResetForTests();
    engine::EventSystem::ResetForTests();
    for (int i = 0; i < 8; ++i) {
      ::Character character;
      character.num = i + 1;
      Table::Character().Add(std::move(character));
    }
    DataManager::LoadGameDataFromAutoSavedGameData();
    Manager::StringTable::SetLanguageSource([] { return vask::data::Languages::ENG; });
    ChatUIComponent::SetResetChatDataPoc([](int) {});
    // The real cell templates, fonts and pictures: every row is measured as in the game.
    engine::Resources::SetRoot(std::string(TL_BUILD_DIR) + "/Resources");
    engine::FontLibrary::ResetForTests();
    engine::FontLibrary::Get().LoadConfig(std::string(TL_BUILD_DIR) + "/Resources/Fonts/fonts.json");
    engine::SpriteLibrary::ResetForTests();
    engine::SpriteLibrary::Get().LoadAllAtlases();
    vask::ui::RegisterChatComponents();
    engine::GameObject::Create("Prefabs")->AddComponent<PrefabManager>()->Load();
    // The game always has its entry component and story database, which the cells ask for fonts and
    // pictures; inactive ones (no boot) stand in, so that those lookups cost what they cost in the game
    // rather than a scene search.
    engine::GameObject* app = engine::GameObject::Create("App");
    app->SetActive(false);
    app->AddComponent<AppMain>();
    app->AddComponent<DataBaseManager>();
    for (int i = 1; i <= 2; ++i) {
      ::SourceList picture;
      picture.Num = i;
      picture.Image = i == 1 ? "Thumbnail/portrait_mina" : "Thumbnail/portrait_jae";
      Table::SourceList().Add(std::move(picture));
      ::Language name;
      name.num = i;
      name.eng = i == 1 ? "Mina" : "Jaeho";
      Table::Language().Add(std::move(name));
    }

    const chat_test::ChatScreen screen = chat_test::BuildChatScreen(1590);
    list_ = screen.list;
    chat_ = screen.chat;
  }

  ~World() {
    engine::Scene::ResetForTests();
    ChatUIComponent::SetResetChatDataPoc({});
    Manager::StringTable::SetLanguageSource({});
    engine::SaveFile::CloseAll();
    DataManager::ResetForTests();
    Table::ResetForTests();
    engine::Preferences::ResetForTests();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // A chapter of `rows` rows: mostly messages from two speakers, system lines, stat changes and tests,
  // a silent step now and then; the last row ends the flow.
  static void Generate(int rows) {
    for (int i = 0; i < rows; ++i) {
      ChatData row;
      row.num = kFirst + i * 10;
      const bool last = i + 1 == rows;
      if (!last) row.nextIndices = {static_cast<uint32_t>(row.num + 10)};
      row.delay = 1.5f;
      row.position = 1 + i % 2;
      row.thumbnail = 1 + (i / 3) % 2;
      row.nameCode = row.thumbnail;
      switch (i % 10) {
        case 4: row.type = static_cast<int>(NodeType::SystemMessage); row.position = 0; break;
        case 7: row.type = static_cast<int>(NodeType::Blank); break;
        default: row.type = static_cast<int>(NodeType::NormalDialog); break;
      }
      if (i % 5 == 2) {
        row.command1 = static_cast<int>(Command::Add);
        row.param1 = static_cast<int>(Parameter::Character);
        row.value1 = std::to_string(i % 8) + ",1";
      }
      if (i % 7 == 3) {
        row.command2 = static_cast<int>(Command::BiggerOrEqual);
        row.param2 = static_cast<int>(Parameter::Character);
        row.value2 = "1,3";
        row.nextIndices.push_back(row.nextIndices.empty() ? 0 : row.nextIndices[0]);
      }
      ChatLanguage text;
      text.num = row.num;
      text.eng = "Line " + std::to_string(i) + ";did you hear that, {0}?";
      Table::ChatLanguage().Add(std::move(text));
      Table::ChatData().Add(std::move(row));
    }
  }

  // A transcript of `entries` entries of measured heights (a name cell every seventh), on the initialised chat.
  void FillTranscript(int entries) {
    chat_->Initialize();
    for (int i = 0; i < entries; ++i) {
      vask::data::SavedChatData entry(kFirst + (i % 2) * 10, i % 7 == 0);
      entry.height = i % 7 == 0 ? 100.0f : 150.0f + static_cast<float>(i % 5) * 40.0f;
      chat_->AddSaveChatDataList(entry);
    }
  }

  std::string folder_;
  engine::ListView* list_ = nullptr;
  ChatUIComponent* chat_ = nullptr;
};

void BM_PlayChapterWithTaps(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int lastId = kFirst + (rows - 1) * 10;
  int64_t frames = 0;
  int64_t played = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      World world;
      World::Generate(rows);
      DataManager::SetChatAppearingSpeed(50.0f);
      state.ResumeTiming();
      const std::clock_t begin = std::clock();
      DataManager::SetId(kFirst);
      world.chat_->BeginPlay();
      int64_t frame = 0;
      // Until the last row has been shown and its continuation has ended the flow.
      while (!(DataManager::Id() == lastId && world.chat_->State() == vask::ui::eChatUIState::ContinueToNextId) &&
             frame < 100LL * rows) {
        if (frame % 36 == 0) engine::EventSystem::Get().InjectTap({540, 800});
        engine::Runtime::Step(kFrame);
        ++frame;
      }
      engine::Runtime::StepFrames(8, kFrame);
      cpuSeconds += static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
      frames += frame + 8;
      played += rows;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["cpu_us_per_row"] = cpuSeconds * 1e6 / static_cast<double>(played);
  state.counters["frames_per_row"] = static_cast<double>(frames) / static_cast<double>(played);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayChapterWithTaps)->Arg(5000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ScrollTranscript(benchmark::State& state) {
  World world;
  World::Generate(2);
  world.FillTranscript(static_cast<int>(state.range(0)));
  world.chat_->ResizeScrollRect(true);
  float position = 0;
  const float size = world.list_->ScrollSize();
  for (auto _ : state) {
    position += 37.0f;
    if (position > size) position = 0;
    world.list_->SetScrollPosition(position);
    engine::Runtime::Step(kFrame);
  }
  state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ScrollTranscript)->Arg(10000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The transcript's layout when a chapter is entered or the transcript is rebuilt (resume, restart, language
// change): the list reloaded over 10,000 entries and snapped to the bottom. The fonts are open by then in
// the game (the title drew text), so one layout before the timed loop opens them here.
// Out of line, so that an instruction count can take the timed layouts alone.
[[gnu::noinline]] void LayOutTranscript(ChatUIComponent& chat) { chat.ResizeScrollRect(true); }

void BM_LayOutTranscript(benchmark::State& state) {
  World world;
  World::Generate(2);
  world.FillTranscript(static_cast<int>(state.range(0)));
  world.chat_->ResizeScrollRect(true);
  for (auto _ : state) LayOutTranscript(*world.chat_);
  state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LayOutTranscript)->Arg(10000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_InterpretChapterHeadless(benchmark::State& state) {
  engine::SetConsoleLogging(false);
  Table::ResetForTests();
  const int rows = static_cast<int>(state.range(0));
  World::Generate(rows);
  vask::chat::MemoryChatState memory(8);
  vask::chat::ChatInterpreter play(memory, {.seed = 1, .trace = false});
  int64_t played = 0;
  for (auto _ : state) {
    memory.Reset();
    play.Start(kFirst);
    benchmark::DoNotOptimize(play.Run());
    played += rows;
  }
  // items_per_second: rows per second of one thread; a play of the chapter takes the time per iteration.
  state.SetItemsProcessed(played);
  Table::ResetForTests();
}
BENCHMARK(BM_InterpretChapterHeadless)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
