// One headless attempt at a level, as a finger would play it: load the level into a booted scene,
// draw a stroke point by point, and run game time until the verdict. Used by the command-line
// tools and the whole-level checks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ink {

class Camera;
class Random;
class Scene;

enum class AttemptResult { Won, Lost, ComingSoon, NotReleased };
// "won", "lost", "coming soon", "not released".
const char* AttemptResultText(AttemptResult result);

struct AttemptOptions {
  float frameTime = 1.0f / 60.0f;  // game seconds per frame
  double releaseTimeout = 10.0;    // game seconds after the load without a release: not released
  // Called after every frame of the attempt (input recording, snapshots, statistics).
  std::function<void(Scene&)> afterFrame;
};

struct AttemptReport {
  AttemptResult result = AttemptResult::NotReleased;
  // Set when the scene cannot play an attempt at all (no flow controller, no input); the result
  // means nothing then.
  std::string error;
  double releasedAt = -1;  // game seconds from the load to the release, -1 without one
  double judgedAt = -1;    // game seconds from the load to the verdict, -1 without one
  int frames = 0;
  int linePoints = 0;  // points of the accepted line, 0 when none was accepted
  int shields = 0;     // ink shields of a won attempt (1 to 3), 0 otherwise
  // Path of the object the pen stopped at before the stroke's end ("" when it did not stop).
  std::string stoppedBy;
};

// A finger scribbling: a random walk of `frames` points (one per frame, 0.02 to 0.25 units apart,
// turning a little or sharply) that stays inside the camera's view.
std::vector<Vec2> RandomStroke(const Camera& camera, Random& random, int frames);

// Plays level `level` in `scene`, which must hold what the main scene holds: the progress store
// (Datacontroll), the flow controller (GamePlayControll), the line drawer (LinesDrawer), the Input
// system and a camera, with the user interface in its playing state (a stroke that starts on a
// widget draws nothing). The level is loaded as the level selection does it (PlayLevel: the stored
// level becomes `level`). After the copy's first frame the pointer goes down on stroke[0], moves
// to one point per frame and goes up one frame after the last point; an empty stroke draws
// nothing. Then frames run until the verdict, or until `releaseTimeout` has passed without a
// release.
AttemptReport PlayAttempt(Scene& scene, int level, const std::vector<Vec2>& stroke,
                          const AttemptOptions& options = {});

// A short horizontal stroke near the top-left corner of what `camera` shows, a fifth of the height
// below the top edge (clear of the title bar): 1.5 world units, 16 points.
std::vector<Vec2> HarmlessStroke(const Camera& camera);
// The same for a camera that shows [min, max].
std::vector<Vec2> HarmlessStroke(Vec2 min, Vec2 max);

}  // namespace ink
