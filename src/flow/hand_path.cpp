// The hint hand's loop along its stored path.
#include "flow/hand_path.h"

#include <cmath>

#include "flow/hand_cursor.h"
#include "flow/shields.h"
#include "platform/core/log.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/time/tween.h"

namespace ink {

// Moves the hint's hand along its stored points in a timed cycle and switches the trail on and off
// around each run. Awake checks the points, fills the optional guide and parks the hand on the
// first point; Start then launches TraceIE. Unusable points stop both, so TraceIE can rely on at
// least two finite ones. Stroke and Sample work from the points alone and don't depend on the
// running animation.
INK_REGISTER_COMPONENT(HandPath);

void HandPath::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("cursor", cursor);
  v.Field("points", points);
  v.Field("duration", duration);
  v.Field("startDelay", startDelay);
  v.Field("hold", hold);
  v.Field("pause", pause);
  v.Field("loop", loop);
  v.Field("guide", guide);
}

bool HandPath::Usable() const {
  if (points.size() < 2) return false;
  for (const Vec2& p : points)
    if (!math::IsFinite(p)) return false;
  return true;
}

void HandPath::Awake() {
  if (!Usable()) {
    Log::Error("hint", "hand path on \"", gameObject()->name(),
               "\" needs two or more finite points; the hand stays still");
    return;
  }
  const float z = transform().position().z;
  if (guide) {
    std::vector<Vec3> line;
    line.reserve(points.size());
    for (const Vec2& p : points) line.emplace_back(p.x, p.y, z);
    guide->SetPositions(line);
  }
  transform().SetPosition(Vec3(points.front().x, points.front().y, z));
}

void HandPath::Start() {
  if (Usable()) TraceCo = StartRoutine(TraceIE());
}

Routine HandPath::TraceIE() {
  const float z = transform().position().z;
  // The first point is left out because the hand already stands on it when the tween begins.
  std::vector<Vec3> rest;
  for (size_t i = 1; i < points.size(); ++i) rest.emplace_back(points[i].x, points[i].y, z);
  for (;;) {
    transform().SetPosition(Vec3(points.front().x, points.front().y, z));
    co_await WaitSeconds(startDelay);

    tracing_ = true;
    // The trail starts after the jump back to the first point, so a new round draws no line across
    // from the last point.
    if (cursor) cursor->StartDraw();
    TweenHandle move = Tween::Path(gameObject(), rest, std::max(duration, 0.01f), PathMode::ConstantSpeed)
                           .SetEase(Ease::Linear);
    while (move.active()) co_await NextFrame();
    tracing_ = false;

    co_await WaitSeconds(hold);
    if (cursor) cursor->EndDraw();
    if (!loop) co_return;
    co_await WaitSeconds(pause);
  }
}

float HandPath::Length() const { return PathLength(points); }

std::vector<Vec2> HandPath::Stroke(float step) const { return Sample(points, step); }

std::vector<Vec2> HandPath::Sample(const std::vector<Vec2>& polyline, float step) {
  std::vector<Vec2> out;
  if (polyline.empty()) return out;
  // The negated test also catches a NaN step and returns the corners unsampled.
  if (!(step > 0)) return polyline;
  out.push_back(polyline.front());
  for (size_t i = 1; i < polyline.size(); ++i) {
    const Vec2 a = polyline[i - 1], b = polyline[i];
    const float length = Vec2::Distance(a, b);
    // Even steps that end exactly on the corner, none shorter than `step`.
    const int pieces = std::max(1, int(std::floor(length / step)));
    // A segment 0.35 long at step 0.1 gives floor(3.5) = 3 pieces of about 0.117. One shorter than
    // the step still counts as one piece and adds just its end corner.
    for (int k = 1; k <= pieces; ++k) out.push_back(Vec2::Lerp(a, b, float(k) / float(pieces)));
  }
  return out;
}

}  // namespace ink
