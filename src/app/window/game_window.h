// The game window's frame loop: opens a portrait window, runs the scene's frames at the target
// frame rate (with vsync), pauses while the window has lost focus or the app is in the
// background and resumes where it was, and closes cleanly.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace ink {

class Scene;

struct GameWindowOptions {
  std::string title = "Inkshield";
  int width = 540;  // window points; `--size WxH`
  int height = 960;
  bool vsync = true;
  int maxFrames = 0;    // stop after this many frames (0: until the window is closed)
  bool fpsLog = false;  // `--fps-log`: one line of frame statistics per second on stdout
  // Called once the window is open and the scene has its render system and input, before the
  // first frame (e.g. to fit the camera or load the first screen).
  std::function<void(Scene&)> onOpen;
  // Called when the window pauses for focus loss or the background (true) and when it resumes
  // (false); the frame drawn right after a pause shows what it changed (a paused notice).
  std::function<void(Scene&, bool paused)> onPauseChanged;
};

// Reads "WxH" (e.g. "540x960"); false for anything else or sizes outside 64..8192.
bool ParseWindowSize(std::string_view text, int& width, int& height);

// Runs `scene` in a window until it is closed. Returns 0 after a clean close, or 2 after one
// line on stderr when no window can be opened (no display).
int RunGameWindow(Scene& scene, const GameWindowOptions& options);

}  // namespace ink
