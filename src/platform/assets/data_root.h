// Where the game's data lives. Found from the executable's own place, never from a path fixed at
// build time, so that a build folder can be moved and an installed copy finds its share folder.
//
// A data root is a folder holding `assets/` (scenes, templates, sprites, project.json) and, beside
// it, `generated/` (what the build makes, such as the synthesised audio). The root is, in order:
// the assets folder given with --assets, which the executable passes on to the programs it starts
// in the environment variable INKSHIELD_ASSETS; the folder
// of the executable or one of its two parents (the build tree: build/, build/tests/, build/bench/);
// <exe>/../share/inkshield (an installed copy); the working folder.
#pragma once
#include <filesystem>

namespace ink {

// The assets folder and the generated-data folder of the data root.
const std::filesystem::path& AssetsDir();
const std::filesystem::path& GeneratedDir();

// Points the game at another assets folder (the --assets option) and sets INKSHIELD_ASSETS for
// child processes. Returns false, changing nothing, when the folder holds no project.json.
bool SetAssetsDir(const std::filesystem::path& assets);

// The data root search, from a given executable path (exposed for tests).
std::filesystem::path FindDataRoot(const std::filesystem::path& executable);

}  // namespace ink
