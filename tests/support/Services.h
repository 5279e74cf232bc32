#pragma once
// One reset for tests and benchmarks: the scene, every service of the game, the vendor SDK stand-ins, the
// hooks the game installs at start-up and the engine's per-process state go back to what a fresh process
// has. The save folder, the preferences file and the data folder are unbound too, so a fixture calls this
// first and then testsupport::UseFreshSaveFolder. Read-only assets (fonts, sprite atlases, the resources
// root) are left loaded: fixtures load what they draw with.
namespace testsupport {
// Keep::Files leaves the save folder, the preferences and the data folder as they are: a fresh start of the
// game over the same files, within one test.
enum class Keep { Nothing, Files };
void ResetServices(Keep keep = Keep::Nothing);
}
