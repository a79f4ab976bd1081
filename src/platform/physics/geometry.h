// Collision shapes as plain data in a body's space, and the checks that keep shapes the physics
// engine would reject (or silently replace) away from it. No engine types here, so the rules can
// be read and tested on their own.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ink::physics {

// The engine's collision tolerance; points closer than half of it are welded into one.
constexpr float kLinearSlop = 0.005f;
constexpr int kMaxPolygonVertices = 8;
// Convex pieces smaller than this (world units squared) are slivers and dropped.
constexpr float kMinPieceArea = 1e-6f;
// Polygons with more points than this are refused: decomposition is quadratic.
constexpr int kMaxPolygonInputPoints = 512;

// One primitive of a collider: a circle, a convex polygon of 3..8 vertices (counter-clockwise,
// already the convex hull the engine will compute) or a two-sided segment.
struct ShapePiece {
  enum class Kind : uint8_t { Circle, Polygon, Edge };
  Kind kind = Kind::Circle;
  uint8_t count = 0;                               // polygon vertices; 2 for an edge; 1 for a circle
  float radius = 0;                                // circles only
  std::array<Vec2, kMaxPolygonVertices> points{};  // circle centre in points[0]

  static ShapePiece Circle(Vec2 centre, float radius);
  static ShapePiece Edge(Vec2 a, Vec2 b);
  bool operator==(const ShapePiece& o) const;
  float Area() const;  // zero for edges
};

// Affine map from a collider object's local space into its body's space (x/y of the 3D
// transform; rotation about z, lossy scale, offset).
struct Frame2D {
  Vec2 ex{1, 0}, ey{0, 1}, origin{};
  Vec2 Apply(Vec2 p) const { return origin + ex * p.x + ey * p.y; }
  Vec2 ApplyVector(Vec2 v) const { return ex * v.x + ey * v.y; }
  // Radii scale by the larger axis, so that a circle never shrinks inside its object.
  float RadiusScale() const { return std::max(ex.Length(), ey.Length()); }
  bool IsFinite() const { return math::IsFinite(ex) && math::IsFinite(ey) && math::IsFinite(origin); }
  bool operator==(const Frame2D&) const = default;
};

// The convex hull of at most 8 points exactly as the engine computes it (same welding, same
// gift wrapping). Returns false when fewer than three hull points remain or the area is below
// kMinPieceArea; `piece` then is untouched.
bool MakeConvexPiece(std::span<const Vec2> points, ShapePiece& piece);

// Splits a simple polygon (any winding, convex or concave, 3..kMaxPolygonInputPoints points)
// into convex pieces of at most 8 vertices and appends them. On bad input (too few points, not
// finite, no area, self-intersecting) nothing is appended and `error` says why.
bool AppendPolygonPieces(std::span<const Vec2> points, std::vector<ShapePiece>& out, std::string& error);

// A segment of half-width `radius` as a box (empty result for segments shorter than the slop).
bool MakeSegmentBox(Vec2 a, Vec2 b, float radius, ShapePiece& piece);

}  // namespace ink::physics
