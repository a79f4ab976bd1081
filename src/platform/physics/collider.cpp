// Collider fields and the shape pieces of each collider kind.
#include "platform/physics/collider.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Turns each collider's fields into circles, convex boxes and polygons, or thin edges for the
// physics world. Setters store the value and, while world_ is set, tell the world what changed;
// apart from friction and bounciness, values are judged only when BuildPieces runs. Each
// BuildPieces checks the local data, maps it through the frame, checks again what scaling can
// spoil, and appends to `out` or returns false with a reason. The edge collider can also continue
// from its last build: PiecesBuilt records what that build covered, and AppendGrownPieces adds
// only the new tail when nothing else has changed.
INK_REGISTER_COMPONENT(CircleCollider);
INK_REGISTER_COMPONENT(BoxCollider);
INK_REGISTER_COMPONENT(PolygonCollider);
INK_REGISTER_COMPONENT(CapsuleCollider);
INK_REGISTER_COMPONENT(EdgeCollider);

using physics::Frame2D;
using physics::ShapePiece;

namespace {

static_assert(sizeof(Vec2) == 2 * sizeof(float), "point lists are compared as bytes: no padding");

template <class V>
std::string Text(const V& v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// An empty list passes; callers check the number of points themselves.
bool FiniteAll(const std::vector<Vec2>& points) {
  for (const Vec2& p : points)
    if (!math::IsFinite(p)) return false;
  return true;
}

// The pieces from one kept point of an edge to the next: a box and the far end's circle when
// the edge is solid, a thin segment otherwise.
void AppendSegment(Vec2 from, Vec2 to, float radius, bool solid, std::vector<ShapePiece>& out) {
  if (!solid) {
    out.push_back(ShapePiece::Edge(from, to));
    return;
  }
  ShapePiece box;
  // When the box is refused the circle is still added, so a solid segment ends in a circle centred
  // on `to`. PiecesBuilt reads its last point from there.
  if (physics::MakeSegmentBox(from, to, radius, box)) out.push_back(box);
  out.push_back(ShapePiece::Circle(to, radius));
}

}  // namespace

// No range check happens here, so fields filled this way are checked in OnEnable.
void Collider::Reflect(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger_);
  v.Field("offset", offset_);
  v.Field("friction", friction_);
  v.Field("bounciness", bounciness_);
}

void Collider::OnEnable() {
  // NaN compares false with everything, so `friction_ < 0` alone would let it through. Unlike the
  // setter, which keeps the previous value, this falls back to a default.
  if (!std::isfinite(friction_) || friction_ < 0) {
    Log::Error("physics", TypeName(), " on '", gameObject()->name(), "': friction ", friction_,
               " must be >= 0; 0.4 used");
    friction_ = 0.4f;
  }
  if (!std::isfinite(bounciness_) || bounciness_ < 0 || bounciness_ > 1) {
    Log::Error("physics", TypeName(), " on '", gameObject()->name(), "': bounciness ", bounciness_,
               " must be in 0..1; 0 used");
    bounciness_ = 0;
  }
  // Comes after the corrections, so the world is handed a collider whose material values are in
  // range.
  PhysicsWorld::For(*this).AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

// Without a world this does nothing: the new value waits in its field until a build reads it.
void Collider::MarkShapeDirty() {
  if (world_) world_->ColliderChanged(*this, false);
}

void Collider::SetTrigger(bool on) {
  // An unchanged flag costs nothing; the shape setters, by contrast, notify the world even when
  // given the same value.
  if (on == isTrigger_) return;
  isTrigger_ = on;
  if (world_) world_->ColliderChanged(*this, true);
}

void Collider::SetOffset(Vec2 local) {
  offset_ = local;
  MarkShapeDirty();
}

void Collider::SetFriction(float f) {
  // There is no upper limit, so 1.5 is accepted, but infinity is refused.
  if (!std::isfinite(f) || f < 0) {
    Log::Error("physics", TypeName(), " on '", gameObject()->name(), "': friction ", f,
               " must be >= 0; value ignored");
    return;
  }
  friction_ = f;
  // No BuildPieces reads friction or bounciness, so the pieces stay valid and the shape is not
  // marked dirty.
  if (world_) world_->ColliderMaterialChanged(*this);
}

void Collider::SetBounciness(float b) {
  if (!std::isfinite(b) || b < 0 || b > 1) {
    Log::Error("physics", TypeName(), " on '", gameObject()->name(), "': bounciness ", b,
               " must be in 0..1; value ignored");
    return;
  }
  bounciness_ = b;
  if (world_) world_->ColliderMaterialChanged(*this);
}

// --- circle

void CircleCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("radius", radius_);
}

void CircleCollider::SetRadius(float r) {
  radius_ = r;
  MarkShapeDirty();
}

bool CircleCollider::BuildPieces(const Frame2D& frame, std::vector<ShapePiece>& out,
                                 std::string& error) const {
  if (!std::isfinite(radius_) || !(radius_ > 0)) {
    error = "radius " + Text(radius_) + " must be > 0";
    return false;
  }
  if (!math::IsFinite(offset())) {
    error = "offset is not finite";
    return false;
  }
  // The scaled radius is checked separately: 0.5 at scale 0 gives 0, and the message then blames
  // the scale instead of the field.
  float r = radius_ * frame.RadiusScale();
  if (!std::isfinite(r) || !(r > 0)) {
    error = "radius is zero at the object's scale";
    return false;
  }
  // Only the centre goes through the frame. The radius takes a single scale factor, so the shape
  // stays a circle under uneven scale.
  out.push_back(ShapePiece::Circle(frame.Apply(offset()), r));
  return true;
}

// --- box

void BoxCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("size", size_);
}

void BoxCollider::SetSize(Vec2 s) {
  size_ = s;
  MarkShapeDirty();
}

bool BoxCollider::BuildPieces(const Frame2D& frame, std::vector<ShapePiece>& out, std::string& error) const {
  if (!math::IsFinite(size_) || !(size_.x > 0) || !(size_.y > 0)) {
    error = "size " + Text(size_) + " must be > 0 on both axes";
    return false;
  }
  if (!math::IsFinite(offset())) {
    error = "offset is not finite";
    return false;
  }
  Vec2 h = size_ * 0.5f, o = offset();
  // Each corner is mapped on its own. MakeConvexPiece builds the hull whatever the corner order,
  // so a frame that mirrors the box still gives a counter-clockwise piece.
  Vec2 corners[4] = {frame.Apply(o + Vec2{-h.x, -h.y}), frame.Apply(o + Vec2{h.x, -h.y}),
                     frame.Apply(o + Vec2{h.x, h.y}), frame.Apply(o + Vec2{-h.x, h.y})};
  ShapePiece piece;
  if (!physics::MakeConvexPiece(corners, piece)) {
    error = "size " + Text(size_) + " has no area at the object's scale";
    return false;
  }
  out.push_back(piece);
  return true;
}

// --- polygon

void PolygonCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("points", points_);
}

void PolygonCollider::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  MarkShapeDirty();
}

bool PolygonCollider::BuildPieces(const Frame2D& frame, std::vector<ShapePiece>& out,
                                  std::string& error) const {
  if (!math::IsFinite(offset())) {
    error = "offset is not finite";
    return false;
  }
  std::vector<Vec2> mapped;
  mapped.reserve(points_.size());
  // Points are mapped before they are checked, so the welding and area limits apply at the scaled
  // size, and a point that overflows in the mapping is caught as well.
  for (const Vec2& p : points_) mapped.push_back(frame.Apply(offset() + p));
  std::string why;
  if (!physics::AppendPolygonPieces(mapped, out, why)) {
    error = "polygon " + why;
    return false;
  }
  return true;
}

// --- capsule

void CapsuleCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("size", size_);
  v.Field("direction", direction_);
}

void CapsuleCollider::SetSize(Vec2 s) {
  size_ = s;
  MarkShapeDirty();
}

void CapsuleCollider::SetDirection(CapsuleDirection d) {
  direction_ = d;
  MarkShapeDirty();
}

// Builds circle, box, circle along the long axis. The default 0.5 by 1 vertical capsule at scale 1
// has r 0.25 and half 0.25, so its circles sit at -0.25 and 0.25 and the ends reach -0.5 and 0.5.
bool CapsuleCollider::BuildPieces(const Frame2D& frame, std::vector<ShapePiece>& out,
                                  std::string& error) const {
  if (!math::IsFinite(size_) || !(size_.x > 0) || !(size_.y > 0)) {
    error = "size " + Text(size_) + " must be > 0 on both axes";
    return false;
  }
  if (!math::IsFinite(offset())) {
    error = "offset is not finite";
    return false;
  }
  bool vertical = direction_ != CapsuleDirection::Horizontal;
  // Work along the capsule's long axis: `across` is the diameter, `along` the full length.
  float scaleAcross = vertical ? frame.ex.Length() : frame.ey.Length();
  float scaleAlong = vertical ? frame.ey.Length() : frame.ex.Length();
  float across = (vertical ? size_.x : size_.y) * scaleAcross;
  float along = (vertical ? size_.y : size_.x) * scaleAlong;
  float r = 0.5f * across;
  // scaleAlong is a divisor further down, so zero must be refused here.
  if (!std::isfinite(r) || !(r > 0) || !(scaleAlong > 0)) {
    error = "size " + Text(size_) + " has no area at the object's scale";
    return false;
  }
  float half = std::max(0.5f * along - r, 0.0f);  // half the straight part, in body units
  Vec2 o = offset();
  // A vertical size of 1 by 0.5 gives 0.25 - 0.5, clamped to 0, and becomes one circle of radius
  // 0.5. A very short straight part takes the same path, as its box would be a sliver.
  if (half < 0.5f * physics::kLinearSlop) {
    out.push_back(ShapePiece::Circle(frame.Apply(o), r));
    return true;
  }
  // Back to local units, because frame.Apply scales again. With a size of 0.5 by 1 and only the
  // long axis scaled by 2, half is 0.75 and localHalf 0.375, which Apply turns into 0.75.
  float localHalf = half / scaleAlong;
  float localR = 0.5f * (vertical ? size_.x : size_.y);
  Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
  Vec2 side = vertical ? Vec2{1, 0} : Vec2{0, 1};
  Vec2 a = o - axis * localHalf, b = o + axis * localHalf;
  Vec2 corners[4] = {frame.Apply(a - side * localR), frame.Apply(b - side * localR),
                     frame.Apply(b + side * localR), frame.Apply(a + side * localR)};
  ShapePiece box;
  if (!physics::MakeConvexPiece(corners, box)) {
    error = "size " + Text(size_) + " has no area at the object's scale";
    return false;
  }
  // Nothing is appended until the box has succeeded, so a failure leaves `out` as it was.
  out.push_back(ShapePiece::Circle(frame.Apply(a), r));
  out.push_back(box);
  out.push_back(ShapePiece::Circle(frame.Apply(b), r));
  return true;
}

// --- edge

void EdgeCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("points", points_);
  v.Field("edgeRadius", edgeRadius_);
}

void EdgeCollider::SetPoints(std::vector<Vec2> points) {
  // A list that starts with the current one keeps the built pieces and adds the tail's. Bytes
  // are compared (a long line is compared on every point drawn); -0 against 0 merely rebuilds.
  bool grows =
      points.size() >= points_.size() &&
      (points_.empty() || std::memcmp(points_.data(), points.data(), points_.size() * sizeof(Vec2)) == 0);
  // Stays set until PiecesBuilt, so later growth cannot hide a rewrite: {A, B}, then {C}, then {C,
  // D} still needs a full build.
  if (!grows) rewritten_ = true;
  points_ = std::move(points);
  MarkShapeDirty();
}

void EdgeCollider::SetEdgeRadius(float r) {
  edgeRadius_ = r;
  MarkShapeDirty();
}

bool EdgeCollider::BuildPieces(const Frame2D& frame, std::vector<ShapePiece>& out, std::string& error) const {
  if (!std::isfinite(edgeRadius_) || edgeRadius_ < 0) {
    error = "edgeRadius " + Text(edgeRadius_) + " must be >= 0";
    return false;
  }
  if (!FiniteAll(points_) || !math::IsFinite(offset())) {
    error = "has a point that is not a finite number";
    return false;
  }
  // Points closer than the engine's tolerance would make zero-length pieces.
  std::vector<Vec2> p;
  p.reserve(points_.size());
  for (const Vec2& q : points_) {
    Vec2 m = frame.Apply(offset() + q);
    // The distance is taken from the last kept point, not the previous source point, so a run of
    // tiny steps is kept once it adds up to the tolerance.
    if (p.empty() || Vec2::Distance(p.back(), m) >= physics::kLinearSlop) p.push_back(m);
  }
  float r = edgeRadius_ * frame.RadiusScale();
  bool solid = r >= physics::kLinearSlop;
  if (p.size() < 2) {
    // With a radius, a single point is still a valid shape: a dot.
    if (p.size() == 1 && solid) {
      out.push_back(ShapePiece::Circle(p[0], r));
      return true;
    }
    // Counts the points left after welding, which can be fewer than the list holds.
    error = "needs at least 2 distinct points, has " + std::to_string(p.size());
    return false;
  }
  // Circle, box, circle, box, ... so that a longer list only appends pieces.
  if (solid) out.push_back(ShapePiece::Circle(p[0], r));
  // Three kept points give five pieces when solid (circle, box, circle, box, circle) and two when
  // thin.
  for (size_t i = 0; i + 1 < p.size(); ++i) AppendSegment(p[i], p[i + 1], r, solid, out);
  return true;
}

// Continues only if `out` holds as many pieces as the last build made and the frame, offset and
// radius are equal to the recorded ones. A NaN radius never equals itself, so it goes to the full
// build.
bool EdgeCollider::AppendGrownPieces(const Frame2D& frame, std::vector<ShapePiece>& out) const {
  if (rewritten_ || built_.points == 0 || points_.size() < built_.points || out.size() != built_.pieces ||
      !(frame == built_.frame) || !(offset() == built_.offset) || !(edgeRadius_ == built_.edgeRadius))
    return false;
  // All new points are checked before any piece is added, which keeps `out` untouched on false.
  for (size_t i = built_.points; i < points_.size(); ++i)
    if (!math::IsFinite(points_[i])) return false;  // the full build names the fault
  // The same welding and pieces as BuildPieces, continued from the last kept point.
  float r = edgeRadius_ * frame.RadiusScale();
  bool solid = r >= physics::kLinearSlop;
  // The last source point may have been welded away, so the chain continues from the recorded one.
  Vec2 last = built_.last;
  for (size_t i = built_.points; i < points_.size(); ++i) {
    Vec2 m = frame.Apply(offset() + points_[i]);
    if (Vec2::Distance(last, m) < physics::kLinearSlop) continue;
    AppendSegment(last, m, r, solid, out);
    last = m;
  }
  // Also true when every new point was welded away and nothing was added.
  return true;
}

void EdgeCollider::PiecesBuilt(const Frame2D& frame) {
  rewritten_ = false;
  // Reset first, so a build without pieces leaves points at 0 and AppendGrownPieces refuses.
  built_ = Built{};
  const std::vector<ShapePiece>& done = pieces();
  if (done.empty()) return;
  // Every build ends on the last kept point: a segment's far end, or the circle on it.
  const ShapePiece& tail = done.back();
  // Counts source points, including welded ones, because AppendGrownPieces uses it as an index
  // into points_.
  built_.points = points_.size();
  built_.pieces = done.size();
  built_.last = tail.kind == ShapePiece::Kind::Edge ? tail.points[1] : tail.points[0];
  built_.edgeRadius = edgeRadius_;
  built_.offset = offset();
  built_.frame = frame;
}

}  // namespace ink
