// Ink shields: how well a won level was solved, beside the stars that are the currency. A win
// earns 3 shields when the drawn ink is at most 1.25 times the length of the hint's solution
// stroke, 2 when at most twice it, 1 otherwise. The best rating per level is kept in the
// preference store under "Shields<n>" and never goes down.
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ink {

class PreferenceStore;

struct ShieldRule {
  static constexpr int kMost = 3;
  static constexpr float kThreeShieldRatio = 1.25f;  // line length over hint length, inclusive
  static constexpr float kTwoShieldRatio = 2.0f;

  // 1 to 3. Without a known hint length (no hint, or one of zero length) nothing can be compared
  // and the win keeps every shield; no ink at all (won before anything was drawn) is the best
  // possible answer too.
  static int Rate(float lineLength, float hintLength);
};

// World units along the polyline through `points`.
float PathLength(const std::vector<Vec2>& points);

// The stored best per level, 0 for a level never won.
class ShieldRecord {
 public:
  explicit ShieldRecord(PreferenceStore& store) : store_(store) {}

  static std::string Key(int level);  // "Shields12"
  int Best(int level) const;
  // Keeps `shields` when it beats the stored best; true when the record was raised.
  bool Keep(int level, int shields);
  // Sum of the bests of levels 1..levels.
  int Total(int levels) const;

 private:
  PreferenceStore& store_;
};

}  // namespace ink
