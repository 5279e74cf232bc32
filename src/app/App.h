#pragma once
// The game binary: folders, log, window (or headless surface), resources, the main scene or the gallery, the
// frame loop, the headless script and the screenshot at exit.
#include <string>

#include "app/AppOptions.h"

namespace engine {
class GameObject;
}

namespace app {

// Runs the whole application; returns the process exit code.
int Main(int argc, char** argv);
int Run(const AppOptions& options);

// Writes the scene (objects with path, active flags, tag, canvas rect, text) as JSON; false when the file
// cannot be written.
bool DumpScene(const std::string& path);
// An object by path from the top level ("Main/Panel/Ok") or, without a "/", the first object with that name
// (depth-first, active ones first).
engine::GameObject* FindForScript(const std::string& pathOrName);

// The widget gallery (the --gallery developer scene), built under `root`.
void BuildGallery(engine::GameObject* root);

}  // namespace app
