// Colliders: the shapes of a body. A collider belongs to the nearest Body on its object or
// above it; without one it is fixed level geometry. Sizes are in the object's local units and
// grow with its lossy scale. Shapes are (re)built before the next physics step or query, so
// setters may be called in any order. A shape that cannot be built (zero size, too few or
// degenerate points, numbers that are not finite) is logged once, naming the object, and the
// collider takes no part in physics until it is fixed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/geometry.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

class b2Body;
class b2Fixture;

namespace ink {

class Body;
class PhysicsWorld;
namespace physics {
struct StaticHost;
struct ColliderGroup;
}  // namespace physics

class Collider : public Component {
 public:
  // Template fields: isTrigger, offset, friction (>= 0), bounciness (0..1).
  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // A trigger reports overlaps (enter, stay, exit) and does not push.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool on);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 local);
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);

  // The Body this collider is part of, or nullptr for level geometry (and while not in the world).
  Body* attachedBody() const { return attached_; }
  // True while the collider has shapes in the world.
  bool HasShapes() const { return !fixtures_.empty(); }
  // The shapes as last built, in the attached body's space (or the collider object's space
  // for level geometry).
  const std::vector<physics::ShapePiece>& pieces() const { return pieces_; }

 protected:
  // Appends the collider's pieces, mapping local coordinates through `frame`. Returns false
  // with a reason when the data cannot make a valid shape.
  virtual bool BuildPieces(const physics::Frame2D& frame, std::vector<physics::ShapePiece>& out,
                           std::string& error) const = 0;
  // For data that only grew since the last build: appends to `out` the pieces the growth adds,
  // so that `out` ends up as BuildPieces would make it. Returns false, `out` untouched, when
  // it cannot tell; the world then builds every piece.
  virtual bool AppendGrownPieces(const physics::Frame2D&, std::vector<physics::ShapePiece>&) const {
    return false;
  }
  // Called after the pieces were built from the current data in `frame`.
  virtual void PiecesBuilt(const physics::Frame2D&) {}
  // Call from setters of shape data: the shapes are rebuilt before the next step or query.
  void MarkShapeDirty();

 private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  Vec2 offset_{};
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;

  // World side, owned by PhysicsWorld.
  PhysicsWorld* world_ = nullptr;
  size_t index_ = 0;
  uint32_t id_ = 0;
  b2Body* host_ = nullptr;
  Body* attached_ = nullptr;
  physics::StaticHost* static_ = nullptr;
  physics::ColliderGroup* group_ = nullptr;
  size_t groupIndex_ = 0;
  std::vector<b2Fixture*> fixtures_;
  std::vector<physics::ShapePiece> pieces_;
  bool dirty_ = false;
  bool fullRebuild_ = false;
  int appliedLayer_ = 0;
  unsigned relativeVersion_ = 0;  // for colliders below their body's object
  std::string lastError_;
};

class CircleCollider final : public Collider {
  INK_COMPONENT(CircleCollider)
 public:
  void Reflect(FieldVisitor& v) override;
  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  bool BuildPieces(const physics::Frame2D& frame, std::vector<physics::ShapePiece>& out,
                   std::string& error) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider final : public Collider {
  INK_COMPONENT(BoxCollider)
 public:
  void Reflect(FieldVisitor& v) override;
  Vec2 size() const { return size_; }
  void SetSize(Vec2 s);

 protected:
  bool BuildPieces(const physics::Frame2D& frame, std::vector<physics::ShapePiece>& out,
                   std::string& error) const override;

 private:
  Vec2 size_{1, 1};
};

// A simple polygon (convex or not, any winding). More than 8 corners, or a concave outline,
// is split into convex pieces.
class PolygonCollider final : public Collider {
  INK_COMPONENT(PolygonCollider)
 public:
  void Reflect(FieldVisitor& v) override;
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

 protected:
  bool BuildPieces(const physics::Frame2D& frame, std::vector<physics::ShapePiece>& out,
                   std::string& error) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

enum class CapsuleDirection { Vertical, Horizontal };

// A box with round ends: `size` is the full width and height; the ends are half circles across
// the shorter side of the direction.
class CapsuleCollider final : public Collider {
  INK_COMPONENT(CapsuleCollider)
 public:
  void Reflect(FieldVisitor& v) override;
  Vec2 size() const { return size_; }
  void SetSize(Vec2 s);
  CapsuleDirection direction() const { return direction_; }
  void SetDirection(CapsuleDirection d);

 protected:
  bool BuildPieces(const physics::Frame2D& frame, std::vector<physics::ShapePiece>& out,
                   std::string& error) const override;

 private:
  Vec2 size_{0.5f, 1.0f};
  CapsuleDirection direction_ = CapsuleDirection::Vertical;
};

// A polyline. With an edge radius it is solid: a box along each segment and a circle at each
// point, so it has area and mass and collides with other edges. Without one it is a chain of
// thin two-sided edges (level geometry only: thin edges do not collide with each other).
class EdgeCollider final : public Collider {
  INK_COMPONENT(EdgeCollider)
 public:
  void Reflect(FieldVisitor& v) override;
  const std::vector<Vec2>& points() const { return points_; }
  size_t pointCount() const { return points_.size(); }
  // Replaces the point list. A list that extends the previous one only adds the new shapes.
  void SetPoints(std::vector<Vec2> points);
  float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float r);

 protected:
  bool BuildPieces(const physics::Frame2D& frame, std::vector<physics::ShapePiece>& out,
                   std::string& error) const override;
  bool AppendGrownPieces(const physics::Frame2D& frame, std::vector<physics::ShapePiece>& out) const override;
  void PiecesBuilt(const physics::Frame2D& frame) override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
  float edgeRadius_ = 0.0f;

  // What the pieces in the world were built from, so that a grown list only adds its tail.
  struct Built {
    size_t points = 0;  // source points covered; 0 when nothing is built
    size_t pieces = 0;
    Vec2 last{};  // the last point kept after welding, in body space
    float edgeRadius = 0;
    Vec2 offset{};
    physics::Frame2D frame;
  };
  Built built_;
  bool rewritten_ = false;  // the list changed other than by appending since the last build
};

}  // namespace ink

INK_ENUM_NAMES(ink::CapsuleDirection, "Vertical", "Horizontal");
