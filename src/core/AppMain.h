#pragma once
// The entry component: creates the core services, runs the boot sequence in its fixed order, owns the font,
// scene and atlas managers, jumps play to another chat id, finds sprites, and routes the back key.
#include <memory>
#include <string>

#include "chat/ChatHost.h"
#include "core/MonoSingleton.h"
#include "core/Scene.h"
#include "core/SpriteAtlas.h"
#include "engine/scene/Routine.h"
#include "text/FontManager.h"

namespace engine {
class Sprite;
class SpriteAtlas;
template <class T>
class FieldTable;
}  // namespace engine
namespace vask::ui::Title {
class TitleMusic;
}

// It is the chat's story resources (chat::StoryResources) while it exists.
class AppMain : public MonoSingleton<AppMain>, public vask::chat::StoryResources {
 public:
  static constexpr const char* TagMainCanvas = "MainCanvas";
  static constexpr const char* TagSubCanvas = "SubCanvas";
  static constexpr const char* TagNotUpdate = "NotUpdate";
  static constexpr const char* TagObjectPool = "ObjectPool";
  static constexpr const char* TagPopUpRoot = "PopUpRoot";

  // The store login SDK's client id of this build (18 characters).
  static const std::string& TapClientId();
  // The game screen's template, built under the main canvas when the scene does not hold one.
  static constexpr const char* GameRootTemplate = "Prefabs/Shell/GameRoot";

  AppMain();
  ~AppMain() override;

  // Set in the scene.
  vask::ui::Title::TitleMusic* titleBgm = nullptr;
  engine::SpriteAtlas* uiAtlas = nullptr;

  Manager::FontManager& FontManager() override { return fontManager_; }
  Manager::Scene& SceneManager() { return sceneManager_; }
  Manager::SpriteAtlas& spriteAtlas() { return spriteAtlas_; }

  // The atlases (once per run), then the current chapter's tables, then the game view.
  void NextChapterStart();
  // Reloads the saved game and lets the title take a tap again.
  void SetCompleteAndReStart();
  // Jumps play to chat id `id`, possibly in another chapter.
  void ResetChatDataPoc(int id);
  // By the part of the name after its last "/": the story atlases first, then the title atlas.
  std::shared_ptr<engine::Sprite> GetSprite(const std::string& myRawSpriteName) override;

  // Boot milestones, for the driver and tests.
  bool BootComplete() const { return bootComplete_; }
  int ChapterLoads() const { return chapterLoads_; }

  static void DeclareFields(engine::FieldTable<AppMain>& table);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void EnsureGameRoot();
  void EnsurePopupLayer();
  engine::Routine DoLoadAudioController();
  void DoCheckATT() {}
  void DoOnCallBackLoadAudioComplete();
  void DoInit();
  void DataBaseManager_CommLoad();
  void DoOnCallBackCommonDBLoad();
  // The rest of the boot, once both the shared tables and the audio configuration are in.
  void DoOnCommonDBAndAudioReady();
  void DoInitLoadingUI();
  void DoOnCompleteLoadAtlas();
  void DoChapterLoad();
  void DoOnCallBackChapterLoad();
  // Whether the loaded chapter has a row to play at the position (a changed story resumes where it can).
  bool DoCheckPlayableRow();
  // The story can go no further from the current row: saved as it is, back to the title.
  void DoStoryDeadEnd();
  bool ChapterHasTables(int chapter) const;

  Manager::FontManager fontManager_;
  Manager::Scene sceneManager_;
  Manager::SpriteAtlas spriteAtlas_;
  std::string uiAtlasName_ = "UI";
  bool bootComplete_ = false;
  bool tablesRead_ = false;
  bool audioLoaded_ = false;
  int chapterLoads_ = 0;
  bool jumpLoad_ = false;  // the chapter load was asked by a jump in play, not by entering the game
};

namespace core {
// Registers with the scene loader every component the game's scenes name: those of the core, the title
// screen and the data layer the main scene holds, and through the shell those of every layer below. The
// program runs it once at start-up; calling it again is harmless.
void RegisterComponents();
}  // namespace core
