// One drawn stroke: a growing polyline with a renderer, one rounded edge chain through all points
// and a circle per point, on a body that stays kinematic while drawing and turns dynamic after.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ink {

class Body;
class EdgeCollider;
class LineRenderer;

// The colours a line runs through from its first point to its last.
struct LineGradient {
  Color start = Color::White();
  Color end = Color::White();
  void Reflect(FieldVisitor& v) {
    v.Field("start", start);
    v.Field("end", end);
  }
};

class Line : public Component {
  INK_COMPONENT(Line)

 public:
  Line();
  ~Line() override;

  Ref<LineRenderer> lineRenderer;
  Ref<EdgeCollider> edgeCollider;
  Ref<Body> rigidBody;
  // Accepted points in drawing order, world coordinates used as the line object's own.
  std::vector<Vec2> points;
  int pointsCount = 0;

  // Appends a point unless it lies closer than the minimum distance to the last one.
  void AddPoint(Vec2 newPoint);
  // The renderer's last position; meaningful once a point exists.
  Vec2 GetLastPoint() const;
  // false: kinematic (while drawing); true: dynamic. Without a body nothing happens.
  void UsePhysics(bool usePhysics);
  void SetLineColor(const LineGradient& gradient);
  void SetPointsMinDistance(float distance);
  // Renderer width, and half of it as the edge radius and the radius of circles added from now on.
  void SetLineWidth(float width);

  float pointsMinDistanceValue() const { return pointsMinDistance; }
  float circleRadius() const { return circleColliderRadius; }

  void Reflect(FieldVisitor& v) override;

 private:
  float pointsMinDistance = 0.1f;
  float circleColliderRadius = 0;
};

}  // namespace ink
