// The path animation of a hint's hand: the hand waits at the first point, traces the stored
// polyline at an even speed over `duration`, lets the finished trace stand for `hold`, clears it
// and starts again after `pause`. The same points are the level's solution stroke (see
// hint_stroke.h), so the line the tools draw is the one the hand shows.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/time/routine.h"

namespace ink {

class HandCursor;
class LineRenderer;

class HandPath : public Component {
  INK_COMPONENT(HandPath)

 public:
  // World units between two points of the sampled stroke: above the line's minimum point
  // distance, so every sample becomes a point of the drawn line.
  static constexpr float kStrokeStep = 0.1f;

  // Template data.
  Ref<HandCursor> cursor;    // told when tracing starts and ends; the hand this object carries
  std::vector<Vec2> points;  // world positions of the solution stroke, in drawing order (2 or more)
  float duration = 1.5f;     // seconds from the first point to the last
  float startDelay = 0.5f;   // seconds the hand rests on the first point before tracing
  float hold = 0.6f;         // seconds the finished trace stays before it is cleared
  float pause = 0.6f;        // seconds between a cleared trace and the next round
  bool loop = true;
  Ref<LineRenderer> guide;  // optional faint picture of the whole solution, filled from `points`

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  // Length of the polyline through `points`, world units.
  float Length() const;
  // The stroke a finger following the hand draws: the polyline sampled every `step` world units
  // along its length, every corner point kept, the last point included.
  std::vector<Vec2> Stroke(float step = kStrokeStep) const;
  static std::vector<Vec2> Sample(const std::vector<Vec2>& polyline, float step);

  bool tracing() const { return tracing_; }

 private:
  Routine TraceIE();
  bool Usable() const;

  RoutineHandle TraceCo;
  bool tracing_ = false;
};

}  // namespace ink
