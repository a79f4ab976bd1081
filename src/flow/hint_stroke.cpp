// Reading the solution stroke out of a hint template without making a copy of it.
#include "flow/hint_stroke.h"

#include "flow/hand_path.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"

namespace ink {

// Turns a level number into the stroke its hint hand traces. LoadHintStroke loads the template
// named by HintPath, finds the hand path in it, checks the points and has the path sample them. It
// reads the loaded template directly, so no hint is placed in a scene.
std::string HintPath(int level) { return "Hint/HintLevel" + std::to_string(level); }

bool LoadHintStroke(int level, std::vector<Vec2>& points) {
  points.clear();
  const std::string path = HintPath(level);
  LoadResult loaded = Assets::Main().LoadTemplate(path);
  if (!loaded) {
    if (loaded.status == LoadStatus::NotFound)
      Log::Info("hint", "no hint template ", path);
    else
      Log::Error("hint", "hint template ", path, " is broken (", loaded.errors.size(), " errors)");
    return false;
  }
  const HandPath* hand = loaded->root().GetComponentInChildren<HandPath>(true);
  if (!hand) {
    Log::Error("hint", path, " has no HandPath: it holds no solution stroke");
    return false;
  }
  if (hand->points.size() < 2) {
    Log::Error("hint", path, ": the hand path has ", hand->points.size(),
               " points; a stroke needs two or more");
    return false;
  }
  // A NaN or infinite coordinate would spoil the segment lengths from which the sampling derives
  // its piece counts, so one bad point rejects the whole path. The output is filled after this
  // check and stays empty on failure.
  for (const Vec2& p : hand->points) {
    if (!math::IsFinite(p)) {
      Log::Error("hint", path, ": the hand path has a point that is not a number");
      return false;
    }
  }
  points = hand->Stroke();
  return true;
}

}  // namespace ink
