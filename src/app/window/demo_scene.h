// A small scene for the window until the game's own scene exists: a few sprites, a spinning saw,
// a fuse spark, and a line drawn with the pointer (mouse or finger).
#pragma once
#include "app/window/game_window.h"

namespace ink {

class Scene;

// Fills `scene` with the demo; adds the render system and input if missing.
void BuildDemoScene(Scene& scene);
// Opens the window on the demo scene (see RunGameWindow for the result).
int RunDemoWindow(const GameWindowOptions& options);

}  // namespace ink
