// The shield rating rule and its stored best.
#include "flow/shields.h"

#include <algorithm>

#include "platform/prefs/preference_store.h"

namespace ink {

int ShieldRule::Rate(float lineLength, float hintLength) {
  if (!(hintLength > 0) || !(lineLength > 0)) return kMost;
  const float ratio = lineLength / hintLength;
  if (ratio <= kThreeShieldRatio) return 3;
  if (ratio <= kTwoShieldRatio) return 2;
  return 1;
}

float PathLength(const std::vector<Vec2>& points) {
  float length = 0;
  for (size_t i = 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).Length();
  return length;
}

std::string ShieldRecord::Key(int level) { return "Shields" + std::to_string(level); }

int ShieldRecord::Best(int level) const {
  // A value outside 0..3 can only come from a damaged or edited store: read it as the nearest.
  return std::clamp(store_.GetInt(Key(level), 0), 0, ShieldRule::kMost);
}

bool ShieldRecord::Keep(int level, int shields) {
  shields = std::clamp(shields, 0, ShieldRule::kMost);
  if (shields <= Best(level)) return false;
  store_.SetInt(Key(level), shields);
  return true;
}

int ShieldRecord::Total(int levels) const {
  int total = 0;
  for (int level = 1; level <= levels; ++level) total += Best(level);
  return total;
}

}  // namespace ink
