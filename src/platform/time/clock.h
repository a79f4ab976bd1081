// Game time as the frame loop sees it. All waits and timers use these values, never wall time.
#pragma once
#include <cstdint>

namespace ink {

struct Time {
  double time = 0;              // game seconds up to the end of this frame (set as it starts)
  float deltaTime = 0;          // seconds of the current frame (scaled by timeScale)
  float unscaledDeltaTime = 0;  // the frame's real length, whatever timeScale says
  float timeScale = 1;          // game seconds per real second; 0 holds game time (a pause menu)
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0;  // game seconds of the last physics step
  float fixedAlpha = 0;  // how far the frame is between the last two steps (0..1), for drawing
  int64_t frameCount = 0;
  int targetFrameRate = 60;  // the window paces itself to this; headless runs ignore it
  int maxFixedStepsPerFrame = 8;
  bool inFixedStep = false;
};

}  // namespace ink
