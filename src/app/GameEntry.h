#pragma once
// The one place where the game's boot code hooks into the app: it registers its entry before main() runs the
// loop (a static registrar in the game's code, or a call from a custom main), and the app calls it once with
// the top-level canvas object after the main scene is loaded.
#include <functional>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {
class GameObject;
}

namespace app {

using GameEntry = std::function<void(engine::GameObject* root)>;

void RegisterGameEntry(GameEntry entry);
bool HasGameEntry();
// Runs the registered entry (once); false when there is none.
bool RunGameEntry(engine::GameObject* root);

// The entry may refuse the start (a command line that names what the game's own tables lack): the app
// prints "threadlight: <message>", runs no frame and exits with `status`.
void RefuseStart(int status, std::string message);
// 0 when the start was not refused.
int StartRefused(std::string* message = nullptr);

// The picture the game's first frame shows (a name or path as engine::SpriteLibrary::Find takes it; empty for
// none), asked once the folders and the device language are set and decoded on a worker while the window
// opens. None by default.
void SetFirstPicture(std::function<std::string()> picture);
std::string FirstPicture();

// The folders the command line chose (set before the entry runs).
const std::string& DataDir();        // saves, preferences, log
const std::string& TableDataDir();   // the read-only .bytes tables
const std::string& ResourcesDir();
void SetFolders(std::string dataDir, std::string tableDir, std::string resourcesDir);

// Something drawn onto the picture after the scene, each frame (the developer overlay); it answers whether
// it drew. Installed by the game; none by default.
using OverlayDrawer = std::function<bool(SDL_Window* window, SDL_Renderer* renderer)>;
void SetOverlayDrawer(OverlayDrawer drawer);
const OverlayDrawer& GetOverlayDrawer();

struct AppOptions;
// The command line of this run (set before the entry runs).
const AppOptions& Options();
void SetOptions(const AppOptions& options);

}  // namespace app
