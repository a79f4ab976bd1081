// Line body: point rules and the colliders that make the stroke solid along its length.
#include "drawing/line.h"

#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

INK_REGISTER_COMPONENT(Line);

Line::Line() = default;
Line::~Line() = default;

void Line::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("lineRenderer", lineRenderer);
  v.Field("edgeCollider", edgeCollider);
  v.Field("rigidBody", rigidBody);
}

Vec2 Line::GetLastPoint() const {
  if (!lineRenderer || pointsCount < 1) return points.empty() ? Vec2{} : points.back();
  return lineRenderer->GetPosition(pointsCount - 1).xy();
}

void Line::AddPoint(Vec2 newPoint) {
  if (pointsCount >= 1 && Vec2::Distance(newPoint, GetLastPoint()) < pointsMinDistance) return;

  points.push_back(newPoint);
  ++pointsCount;

  CircleCollider* circle = gameObject()->AddComponent<CircleCollider>();
  circle->SetOffset(newPoint);
  circle->SetRadius(circleColliderRadius);

  if (lineRenderer) {
    lineRenderer->SetPositionCount(pointsCount);
    lineRenderer->SetPosition(pointsCount - 1, Vec3(newPoint.x, newPoint.y, 0));
  }
  // The edge collider only builds the shapes of the new segment when the list grows by appending.
  // The template keeps it switched off until there is a segment, so one point leaves no stray edge.
  if (pointsCount >= 2 && edgeCollider) {
    edgeCollider->SetPoints(points);
    if (!edgeCollider->enabled()) edgeCollider->SetEnabled(true);
  }
}

void Line::UsePhysics(bool usePhysics) {
  if (!rigidBody) return;
  rigidBody->SetBodyType(usePhysics ? BodyType::Dynamic : BodyType::Kinematic);
}

void Line::SetLineColor(const LineGradient& gradient) {
  if (lineRenderer) lineRenderer->SetColors(gradient.start, gradient.end);
}

void Line::SetPointsMinDistance(float distance) { pointsMinDistance = distance; }

void Line::SetLineWidth(float width) {
  if (lineRenderer) lineRenderer->SetWidth(width, width);
  circleColliderRadius = width * 0.5f;
  if (edgeCollider) edgeCollider->SetEdgeRadius(circleColliderRadius);
}

}  // namespace ink
