#pragma once
// The per-user folder that holds save files, the preferences file and logs.
#include <string>

namespace engine {

// $XDG_DATA_HOME/threadlight, else ~/.local/share/threadlight (relative XDG values are ignored, as XDG says).
// The home folder is $HOME, else the user's entry of the password database; empty when neither names one.
std::string DefaultDataFolder();

// $XDG_STATE_HOME/threadlight, else ~/.local/state/threadlight: where the log lives.
std::string DefaultStateFolder();

// The folder in use: the one set by SetDataFolder (the app's --data-dir), else DefaultDataFolder().
std::string DataFolder();
// An empty folder goes back to the default. Does not create the folder.
void SetDataFolder(std::string folder);

// Takes the lock of the data folder for the life of the process: one game at a time on a folder. Empty when
// taken, else what stands in the way (another game holds it, or the lock file cannot be made).
std::string LockDataFolder(const std::string& folder);

// Creates the folder and its parents when missing; logs and answers false when that fails.
bool EnsureFolder(const std::string& folder);

}  // namespace engine
