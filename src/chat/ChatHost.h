#pragma once
// What the chat needs of the game above it, as small interfaces the chat owns. The game installs them:
// the game screen installs itself as GameScreenHost when it is made, the entry component installs
// StoryResources, and the chat-cell template store installs the template source when it loads. Without
// them the chat still runs on its own (tests, a headless runner): the switches read as open, pictures come
// from the engine's sprite library by name, and cells keep their template's font.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class SceneTemplate;
class Sprite;
}  // namespace engine
namespace Manager {
class FontManager;
}

namespace vask::ui {
class ChatUIComponent;
}

namespace vask::chat {

// The game screen's switches the chat and its outcome screens turn.
class GameScreenHost {
 public:
  // False while an outcome screen, a fade of the script or a checkpoint restart blocks navigation.
  virtual bool Interactable() const = 0;
  virtual void SetInteractable(bool on) = 0;
  virtual void SetAutoSaveEnabled(bool on) = 0;
  virtual void SetPlayPauseBtnEnable(bool flag) = 0;

 protected:
  ~GameScreenHost() = default;
};

// The story's pictures and the language's font, as the running game has them.
class StoryResources {
 public:
  // The picture of a resource name such as "Images/bg_room" (found by the part after the last "/").
  virtual std::shared_ptr<engine::Sprite> GetSprite(const std::string& rawName) = 0;
  virtual Manager::FontManager& FontManager() = 0;

 protected:
  ~StoryResources() = default;
};

// The host installed last (a host that goes away takes itself out only if it is the one installed).
void InstallGameScreenHost(GameScreenHost* host);
void RemoveGameScreenHost(const GameScreenHost* host);
GameScreenHost* GameScreen();
void InstallStoryResources(StoryResources* resources);
void RemoveStoryResources(const StoryResources* resources);
StoryResources* InstalledStoryResources();

// The cell template of an eChatCellViewPrefab value for the chat view; null when none is installed or the
// source has none.
using CellTemplateSource = std::function<const engine::SceneTemplate*(ui::ChatUIComponent* chatView, int value)>;
void SetCellTemplateSource(CellTemplateSource source);
const engine::SceneTemplate* CellTemplateOf(ui::ChatUIComponent* chatView, int value);

}  // namespace vask::chat
