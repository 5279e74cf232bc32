/*
 * Keeps the state shared by the app and the game's boot code in one object behind free functions.
 * The app stores the folders and options before it runs the entry, which can then read them or
 * refuse the start. Nothing here locks, so calls from several threads need their own ordering.
 */
#include "app/GameEntry.h"

#include "app/AppOptions.h"

namespace app {

namespace {
struct State {
  GameEntry entry;
  std::string dataDir, tableDir, resourcesDir;
  AppOptions options;
  OverlayDrawer overlay;
  std::function<std::string()> firstPicture;
  int refusedStatus = 0;
  std::string refusedMessage;
};
State& Get() {
  // Constructed on first use, so a static registrar in another source file can call in before
  // main(), whatever the initialization order.
  static State state;
  return state;
}
}  // namespace

void RegisterGameEntry(GameEntry entry) { Get().entry = std::move(entry); }
bool HasGameEntry() { return static_cast<bool>(Get().entry); }

bool RunGameEntry(engine::GameObject* root) {
  // Moved out and cleared before the call, so a second run returns false even if it is made from
  // inside the entry.
  GameEntry entry = std::move(Get().entry);
  Get().entry = nullptr;
  if (!entry) return false;
  entry(root);
  return true;
}

void RefuseStart(int status, std::string message) {
  Get().refusedStatus = status;
  Get().refusedMessage = std::move(message);
}

int StartRefused(std::string* message) {
  if (message) *message = Get().refusedMessage;
  return Get().refusedStatus;
}

void SetFirstPicture(std::function<std::string()> picture) { Get().firstPicture = std::move(picture); }
std::string FirstPicture() { return Get().firstPicture ? Get().firstPicture() : std::string(); }

const std::string& DataDir() { return Get().dataDir; }
const std::string& TableDataDir() { return Get().tableDir; }
const std::string& ResourcesDir() { return Get().resourcesDir; }

void SetFolders(std::string dataDir, std::string tableDir, std::string resourcesDir) {
  Get().dataDir = std::move(dataDir);
  Get().tableDir = std::move(tableDir);
  Get().resourcesDir = std::move(resourcesDir);
}

const AppOptions& Options() { return Get().options; }
void SetOptions(const AppOptions& options) { Get().options = options; }

void SetOverlayDrawer(OverlayDrawer drawer) { Get().overlay = std::move(drawer); }
const OverlayDrawer& GetOverlayDrawer() { return Get().overlay; }

}  // namespace app
