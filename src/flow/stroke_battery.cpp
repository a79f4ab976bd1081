// Lazy strokes, hint variations and random strokes for the level checker.
#include "flow/stroke_battery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"

namespace ink {

namespace {

// Builds the named test strokes for a level: fixed lines across the view, shapes around the
// characters, altered copies of the hint, and random polylines. CharacterBox supplies the bounds
// that LazyStrokes needs for its character shapes, and its result tells whether those bounds may
// be used. Lazy and random strokes are given as corners and pass through SamplePolyline, while
// hint variations keep the points of the hint they receive. Number puts the parameter into the
// name, as in "flat-1.5" or "left0.3".
std::string Number(float v) {
  char text[16];
  std::snprintf(text, sizeof text, "%g", double(v));
  return text;
}

}  // namespace

std::vector<Vec2> SamplePolyline(const std::vector<Vec2>& corners) {
  std::vector<Vec2> out;
  if (corners.empty()) return out;
  out.push_back(corners.front());
  for (size_t i = 1; i < corners.size(); ++i) {
    const Vec2 a = corners[i - 1], b = corners[i];
    // Rounding up keeps each piece no longer than the spacing: a segment of 2.5 spacings becomes 3
    // pieces. Two equal corners give 0, which the minimum of 1 raises so that the division below
    // stays valid.
    const int steps = std::max(1, int(std::ceil((b - a).Length() / kBatteryPointSpacing)));
    for (int k = 1; k <= steps; ++k) out.push_back(Vec2::Lerp(a, b, float(k) / float(steps)));
  }
  return out;
}

// Merges the bounds of the colliders whose layer is in the mask. The first box found replaces min
// and max and later ones widen them, so the caller need not initialise either. On false both are
// left untouched.
bool CharacterBox(Scene& scene, LayerMask characters, Vec2& min, Vec2& max) {
  PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
  if (!world) return false;
  bool any = false;
  for (Collider* c : scene.FindObjectsOfType<Collider>()) {
    if (!(characters & Layers::Bit(c->gameObject()->layer()))) continue;
    Vec2 lo, hi;
    if (!world->ShapeBounds(*c, lo, hi)) continue;
    min = any ? Vec2{std::min(min.x, lo.x), std::min(min.y, lo.y)} : lo;
    max = any ? Vec2{std::max(max.x, hi.x), std::max(max.y, hi.y)} : hi;
    any = true;
  }
  return any;
}

std::vector<NamedStroke> LazyStrokes(Vec2 viewMin, Vec2 viewMax, bool haveCharacters, Vec2 charMin,
                                     Vec2 charMax) {
  std::vector<NamedStroke> out;
  auto add = [&out](std::string name, bool relative, std::vector<Vec2> corners) {
    out.push_back({std::move(name), relative, SamplePolyline(corners)});
  };
  // Level-ignoring: across the whole width, corner to corner of the band, top to bottom of it.
  const float left = viewMin.x + 0.2f, right = viewMax.x - 0.2f;
  for (float y : {3.0f, 1.5f, 0.0f, -1.5f, -3.0f, -4.5f})
    add("flat" + Number(y), false, {{left, y}, {right, y}});
  add("diagonal-up", false, {{left, kPuzzleBandBottom}, {right, kPuzzleBandTop}});
  add("diagonal-down", false, {{left, kPuzzleBandTop}, {right, kPuzzleBandBottom}});
  for (float x : {-3.0f, 0.0f, 3.0f})
    add("wall" + Number(x), false, {{x, kPuzzleBandTop}, {x, kPuzzleBandBottom}});
  // The strokes so far need just the view. Those below are built from the character box, which
  // holds no usable values without characters, and are marked relative.
  if (!haveCharacters) return out;

  // Around the characters, as a player guards what he sees without looking at the hazards.
  const Vec2 lo = charMin, hi = charMax, centre = (lo + hi) * 0.5f;
  constexpr float kMargin = 0.5f;
  std::vector<Vec2> circle;
  // Half the diagonal reaches the corners of the box, and the margin keeps the circle clear of
  // them. A box 3 wide and 4 high gives 2.5 + 0.5 = 3.
  const float radius = (hi - lo).Length() * 0.5f + kMargin;
  for (int i = 0; i <= 40; ++i) {  // from the top, clockwise, once round
    const float a = float(M_PI) * 0.5f - 2.0f * float(M_PI) * float(i) / 40.0f;
    circle.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  add("circle", true, circle);
  add("box", true,
      {{lo.x - kMargin, lo.y},
       {lo.x - kMargin, hi.y + kMargin},
       {hi.x + kMargin, hi.y + kMargin},
       {hi.x + kMargin, lo.y}});
  add("tent", true, {{lo.x - 1.0f, lo.y}, {centre.x, hi.y + 1.0f}, {hi.x + 1.0f, lo.y}});
  add("roof", true, {{lo.x - 1.0f, hi.y + 0.6f}, {hi.x + 1.0f, hi.y + 0.6f}});
  std::vector<Vec2> zigzag;
  // Nine points alternate between 1 and 2 units above the box, starting and ending low. For a box
  // 1 wide the zigzag spans 2 units, so neighbouring points lie 0.25 apart in x.
  for (int i = 0; i <= 8; ++i)
    zigzag.push_back(
        {lo.x - kMargin + (hi.x - lo.x + 2 * kMargin) * float(i) / 8.0f, hi.y + (i % 2 ? 2.0f : 1.0f)});
  add("scribble", true, zigzag);
  // Resting on the head: the line's half width and the pen's probe clear of the top.
  add("headbar", true, {{centre.x - 0.5f, hi.y + 0.17f}, {centre.x + 0.5f, hi.y + 0.17f}});
  add("wall-left", true, {{lo.x - 0.6f, hi.y + 1.5f}, {lo.x - 0.6f, lo.y}});
  add("wall-right", true, {{hi.x + 0.6f, hi.y + 1.5f}, {hi.x + 0.6f, lo.y}});
  return out;
}

std::vector<NamedStroke> HintVariations(const std::vector<Vec2>& hint) {
  std::vector<NamedStroke> out;
  if (hint.empty()) return out;
  Vec2 lo = hint.front(), hi = hint.front();
  for (Vec2 p : hint) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const Vec2 centre = (lo + hi) * 0.5f;
  // Each variation starts as a full copy of the hint and is changed point by point, so the number
  // and order of points stay the same.
  auto mapped = [&](std::string name, auto f) {
    NamedStroke s{std::move(name), false, hint};
    for (Vec2& p : s.points) p = f(p);
    out.push_back(std::move(s));
  };
  const struct {
    const char* name;
    Vec2 dir;
  } ways[] = {{"left", {-1, 0}}, {"right", {1, 0}}, {"up", {0, 1}}, {"down", {0, -1}}};
  // Three distances in four directions give twelve shifted copies, the first named "left0.3".
  for (float d : {0.3f, 0.6f, 1.2f})
    for (const auto& w : ways) mapped(w.name + Number(d), [&](Vec2 p) { return p + w.dir * d; });
  // Scaling is about the centre of the hint's bounding box: a point 2 units right of it moves to
  // 1.4 or 2.6 units. Gaps between points scale along with it, as nothing is resampled.
  for (float k : {0.7f, 1.3f}) mapped("scale" + Number(k), [&](Vec2 p) { return centre + (p - centre) * k; });
  for (float deg : {15.0f, -15.0f}) {
    const float c = std::cos(deg * float(M_PI) / 180.0f), s = std::sin(deg * float(M_PI) / 180.0f);
    // Number prints the minus sign itself, so just the plus is added by hand, giving "rotate+15"
    // and "rotate-15". Positive angles turn counterclockwise: an offset of (1, 0) becomes about
    // (0.97, 0.26) at 15 degrees.
    mapped(std::string("rotate") + (deg > 0 ? "+" : "") + Number(deg), [&](Vec2 p) {
      const Vec2 r = p - centre;
      return centre + Vec2{r.x * c - r.y * s, r.x * s + r.y * c};
    });
  }
  return out;
}

std::vector<NamedStroke> RandomStrokes(int level, Vec2 viewMin, Vec2 viewMax) {
  // The seed depends on the level alone, so a level gets the same strokes on every run as long as
  // the view bounds are the same. Adding, removing or reordering draws below changes the strokes
  // that follow.
  Random random(0x51ab0000ull + uint64_t(level));
  std::vector<NamedStroke> out;
  const float left = viewMin.x + 0.2f, right = viewMax.x - 0.2f;
  for (int i = 0; i < kRandomStrokes; ++i) {
    const int count = random.Range(2, 5);
    std::vector<Vec2> corners;
    for (int k = 0; k < count; ++k)
      corners.push_back({random.Range(left, right), random.Range(kPuzzleBandBottom, kPuzzleBandTop)});
    out.push_back({"random" + std::to_string(i + 1), false, SamplePolyline(corners)});
  }
  return out;
}

}  // namespace ink
