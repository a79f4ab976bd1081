// Hulls, polygon splitting and segment boxes for the collider shapes.
#include "platform/physics/geometry.h"

#include <algorithm>
#include <cmath>

namespace ink::physics {

namespace {

// Turns raw outlines and segments into convex pieces that meet the engine's limits.
// AppendPolygonPieces cleans an outline, rejects what cannot be a simple polygon, makes it
// counter-clockwise, and then emits it whole, as a fan, or as ears that are clipped and merged
// again. Both it and MakeSegmentBox pass their corners through MakeConvexPiece, which welds them
// and builds the final hull. A positive cross product means a left turn throughout, so the
// convexity and triangle tests hold only once the winding has been fixed. Output pieces are
// written on success only.
float Orient(Vec2 a, Vec2 b, Vec2 c) { return Vec2::Cross(b - a, c - a); }

// Tests only the bounding box, so it is valid only for a p already known to lie on the line. For
// the segment (0,0) to (2,2), the point (2,0) would pass although it is off the line.
bool OnSegment(Vec2 a, Vec2 b, Vec2 p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// True when the closed segments ab and cd share any point.
bool SegmentsTouch(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  float d1 = Orient(c, d, a), d2 = Orient(c, d, b), d3 = Orient(a, b, c), d4 = Orient(a, b, d);
  // A proper crossing needs both: a and b on opposite sides of cd, and c and d on opposite sides
  // of ab.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  // A zero means an end lies exactly on the other line; these cases catch touching ends and
  // collinear overlap.
  if (d1 == 0 && OnSegment(c, d, a)) return true;
  if (d2 == 0 && OnSegment(c, d, b)) return true;
  if (d3 == 0 && OnSegment(a, b, c)) return true;
  if (d4 == 0 && OnSegment(a, b, d)) return true;
  return false;
}

// Positive for counter-clockwise outlines. The unit square from (0,0) sums to 2 and returns 1. The
// sum is kept in double because large terms can cancel.
float SignedArea(const std::vector<Vec2>& p) {
  double a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % n];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return float(a * 0.5);
}

// Tests each pair of non-neighbouring edges once, so the cost grows with the square of the corner
// count, which the caller limits. Neighbours that fold onto each other must have been rejected
// before.
bool IsSimple(const std::vector<Vec2>& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
      if (SegmentsTouch(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
    }
  return true;
}

// Expects counter-clockwise corners; a straight corner also fails. Turns alone do not prove
// convexity, since a five-pointed star drawn in one stroke turns left at every corner, so IsSimple
// has to run first.
bool StrictlyConvex(const std::vector<Vec2>& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
    if (Vec2::Cross(b - a, c - b) <= 0) return false;
  }
  return true;
}

// Needs a, b, c counter-clockwise. Points on the border count as inside, so a corner that merely
// touches a candidate ear blocks it.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Orient(a, b, p) >= 0 && Orient(b, c, p) >= 0 && Orient(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise polygon into triangles of corner indices.
bool Triangulate(const std::vector<Vec2>& p, std::vector<std::vector<int>>& tris) {
  std::vector<int> idx(p.size());
  for (size_t i = 0; i < p.size(); ++i) idx[i] = int(i);
  // Each round removes one corner, so n corners end as n - 2 triangles.
  while (idx.size() > 3) {
    bool clipped = false;
    size_t m = idx.size();
    for (size_t k = 0; k < m; ++k) {
      int a = idx[(k + m - 1) % m], b = idx[k], c = idx[(k + 1) % m];
      if (Vec2::Cross(p[b] - p[a], p[c] - p[b]) <= 0) continue;  // reflex corner
      bool empty = true;
      for (int v : idx) {
        if (v == a || v == b || v == c) continue;
        // Another corner inside would mean the cut from a to c leaves the polygon or crosses its
        // outline.
        if (InTriangle(p[v], p[a], p[b], p[c])) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      tris.push_back({a, b, c});
      idx.erase(idx.begin() + long(k));
      clipped = true;
      // The erase shifted the positions and made m stale, so the search starts over on the shorter
      // list.
      break;
    }
    // Without an ear the list would never shrink, so giving up here is what ends the loop.
    if (!clipped) return false;
  }
  tris.push_back(idx);
  return true;
}

// Joins neighbouring pieces while the union stays strictly convex with at most 8 corners.
void MergeConvex(const std::vector<Vec2>& p, std::vector<std::vector<int>>& pieces) {
  auto convex = [&](const std::vector<int>& poly) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
      Vec2 a = p[poly[(i + n - 1) % n]], b = p[poly[i]], c = p[poly[(i + 1) % n]];
      if (Vec2::Cross(b - a, c - b) <= 0) return false;
    }
    return true;
  };
  bool merged = true;
  // One merge per pass: erasing a piece shifts the indices, so the scan restarts until no pair can
  // be joined.
  while (merged) {
    merged = false;
    for (size_t i = 0; i < pieces.size() && !merged; ++i)
      for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        const auto& A = pieces[i];
        const auto& B = pieces[j];
        // The two corners of the shared edge are counted in both pieces: two triangles make 3 + 3
        // - 2 = 4 corners.
        if (A.size() + B.size() - 2 > size_t(kMaxPolygonVertices)) continue;
        for (size_t ai = 0; ai < A.size() && !merged; ++ai) {
          int u = A[ai], v = A[(ai + 1) % A.size()];
          for (size_t bi = 0; bi < B.size(); ++bi) {
            // Both pieces run counter-clockwise, so a shared edge appears as u to v in A and as v
            // to u in B.
            if (B[bi] != v || B[(bi + 1) % B.size()] != u) continue;
            // A from v round to u, then B's corners strictly between u and v.
            std::vector<int> joined;
            // With A {0,1,2} and B {0,2,3}, u is 2 and v is 0: A gives 0, 1, 2 and B adds 3.
            for (size_t k = 0; k < A.size(); ++k) joined.push_back(A[(ai + 1 + k) % A.size()]);
            for (size_t k = 2; k < B.size(); ++k) joined.push_back(B[(bi + k) % B.size()]);
            if (convex(joined)) {
              pieces[i] = std::move(joined);
              pieces.erase(pieces.begin() + long(j));
              merged = true;
            }
            break;
          }
        }
      }
  }
}

}  // namespace

ShapePiece ShapePiece::Circle(Vec2 centre, float radius) {
  ShapePiece s;
  s.kind = Kind::Circle;
  s.count = 1;
  s.radius = radius;
  s.points[0] = centre;
  return s;
}

ShapePiece ShapePiece::Edge(Vec2 a, Vec2 b) {
  ShapePiece s;
  s.kind = Kind::Edge;
  s.count = 2;
  s.points[0] = a;
  s.points[1] = b;
  return s;
}

// Only the first `count` points matter. Order counts too: the same hull started from another
// corner is not equal.
bool ShapePiece::operator==(const ShapePiece& o) const {
  if (kind != o.kind || count != o.count || radius != o.radius) return false;
  for (int i = 0; i < count; ++i)
    if (!(points[i] == o.points[i])) return false;
  return true;
}

float ShapePiece::Area() const {
  if (kind == Kind::Circle) return kPi * radius * radius;
  if (kind == Kind::Edge) return 0;
  float a = 0;
  // Relies on the counter-clockwise order MakeConvexPiece produces; clockwise corners would give a
  // negative area.
  for (int i = 0; i < count; ++i) a += Vec2::Cross(points[i], points[(i + 1) % count]);
  return a * 0.5f;
}

// Input order does not matter, and points inside the hull are dropped. The count limit applies
// before welding, so a list that is too long is refused even if duplicates would bring it down.
bool MakeConvexPiece(std::span<const Vec2> points, ShapePiece& piece) {
  int n = int(points.size());
  if (n < 3 || n > kMaxPolygonVertices) return false;
  Vec2 ps[kMaxPolygonVertices];
  int count = 0;
  // Squared, to be compared with SqrLength without a square root.
  const float weld = (0.5f * kLinearSlop) * (0.5f * kLinearSlop);
  for (const Vec2& v : points) {
    if (!math::IsFinite(v)) return false;
    bool unique = true;
    for (int j = 0; j < count; ++j)
      if ((v - ps[j]).SqrLength() < weld) {
        unique = false;
        break;
      }
    if (unique) ps[count++] = v;
  }
  if (count < 3) return false;

  // Gift wrapping from the rightmost (then lowest) point, collinear points skipped: the same
  // steps the engine takes, so the hull handed over is the hull it keeps.
  int i0 = 0;
  float x0 = ps[0].x;
  for (int i = 1; i < count; ++i) {
    float x = ps[i].x;
    if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
      i0 = i;
      x0 = x;
    }
  }
  int hull[kMaxPolygonVertices];
  int m = 0;
  int ih = i0;
  for (;;) {
    // Keeps the hull array in bounds if rounding stops the walk from returning to its start.
    if (m >= kMaxPolygonVertices) return false;
    hull[m] = ih;
    int ie = 0;
    for (int j = 1; j < count; ++j) {
      // The candidate must not be the current point itself, or r would be a zero vector.
      if (ie == ih) {
        ie = j;
        continue;
      }
      Vec2 r = ps[ie] - ps[hull[m]];
      Vec2 v = ps[j] - ps[hull[m]];
      float c = Vec2::Cross(r, v);
      // j lies to the right of the candidate, so it takes over; in the end the rest lie to the
      // left, which makes the hull counter-clockwise. On a tie the farther point wins, so from
      // (1,0) the walk skips (1,0.5) and goes to (1,1).
      if (c < 0.0f) ie = j;
      if (c == 0.0f && v.SqrLength() > r.SqrLength()) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  if (m < 3) return false;

  ShapePiece out;
  out.kind = ShapePiece::Kind::Polygon;
  out.count = uint8_t(m);
  for (int i = 0; i < m; ++i) out.points[i] = ps[hull[i]];
  for (int i = 0; i < m; ++i) {
    Vec2 e = out.points[(i + 1) % m] - out.points[i];
    if (e.SqrLength() <= 1e-12f) return false;
  }
  // Area about the first vertex, as the engine's centroid computation does it.
  float area = 0;
  for (int i = 1; i + 1 < m; ++i)
    area += 0.5f * Vec2::Cross(out.points[i] - out.points[0], out.points[i + 1] - out.points[0]);
  // Written as a negated comparison so that a NaN area is refused too.
  if (!(area > kMinPieceArea)) return false;
  piece = out;
  return true;
}

bool AppendPolygonPieces(std::span<const Vec2> points, std::vector<ShapePiece>& out, std::string& error) {
  if (points.size() < 3) {
    error = "needs at least 3 points, has " + std::to_string(points.size());
    return false;
  }
  if (points.size() > size_t(kMaxPolygonInputPoints)) {
    error = "has " + std::to_string(points.size()) + " points, more than " +
            std::to_string(kMaxPolygonInputPoints);
    return false;
  }
  for (const Vec2& v : points)
    if (!math::IsFinite(v)) {
      error = "has a point that is not a finite number";
      return false;
    }

  // Weld neighbours closer than the slop, then drop corners on a straight run.
  std::vector<Vec2> p;
  // Welding comes before the angle tests, because a zero-length edge has a zero cross product and
  // would look like a straight run.
  for (const Vec2& v : points)
    if (p.empty() || Vec2::Distance(p.back(), v) >= kLinearSlop) p.push_back(v);
  while (p.size() > 1 && Vec2::Distance(p.back(), p.front()) < kLinearSlop) p.pop_back();
  if (p.size() < 3) {
    error = "is degenerate: fewer than 3 distinct corners";
    return false;
  }
  bool offLine = false;
  for (size_t i = 2; i < p.size() && !offLine; ++i) {
    Vec2 e1 = p[1] - p[0], e2 = p[i] - p[0];
    // Scaled by both lengths, this compares the sine of the angle with 1e-6, whatever the size of
    // the polygon.
    offLine = std::fabs(Vec2::Cross(e1, e2)) > 1e-6f * e1.Length() * e2.Length();
  }
  if (!offLine) {
    error = "is degenerate: its points lie on one line";
    return false;
  }
  for (bool changed = true; changed && p.size() >= 3;) {
    changed = false;
    for (size_t i = 0; i < p.size(); ++i) {
      size_t n = p.size();
      Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
      Vec2 e1 = b - a, e2 = c - b;
      float cross = Vec2::Cross(e1, e2);
      if (std::fabs(cross) > 1e-6f * e1.Length() * e2.Length()) continue;
      // Straight but reversed: (0,0), (2,0), (1,0) gives a dot product of -2. Dropping that corner
      // would hide the spike instead of reporting it.
      if (Vec2::Dot(e1, e2) < 0) {
        error = "folds back on itself";
        return false;
      }
      p.erase(p.begin() + long(i));
      changed = true;
      // Removing a corner changes the angles at its neighbours, so the scan starts again.
      break;
    }
  }
  if (p.size() < 3) {
    error = "is degenerate: fewer than 3 distinct corners off one line";
    return false;
  }
  if (!IsSimple(p)) {
    error = "crosses itself";
    return false;
  }
  float area = SignedArea(p);
  if (!(std::fabs(area) >= kMinPieceArea)) {
    error = "has no area";
    return false;
  }
  // StrictlyConvex, Triangulate and MergeConvex all rely on this order.
  if (area < 0) std::reverse(p.begin(), p.end());

  std::vector<ShapePiece> pieces;
  auto emit = [&](const std::vector<Vec2>& corners) {
    ShapePiece s;
    // A sliver that is refused here is left out without an error; the call fails only if no piece
    // remains.
    if (MakeConvexPiece(corners, s)) pieces.push_back(s);
  };
  if (StrictlyConvex(p)) {
    if (p.size() <= size_t(kMaxPolygonVertices)) {
      emit(p);
    } else {
      // A fan from the first corner; each piece shares an edge with the next.
      for (size_t start = 1; start + 1 < p.size();) {
        // With a limit of 8, ten corners become {0,1..7} and {0,7,8,9}.
        size_t end = std::min(start + size_t(kMaxPolygonVertices - 2), p.size() - 1);
        std::vector<Vec2> c{p[0]};
        for (size_t k = start; k <= end; ++k) c.push_back(p[k]);
        emit(c);
        start = end;
      }
    }
  } else {
    std::vector<std::vector<int>> tris;
    if (!Triangulate(p, tris)) {
      error = "could not be split into convex pieces";
      return false;
    }
    MergeConvex(p, tris);
    for (const auto& poly : tris) {
      std::vector<Vec2> c;
      for (int k : poly) c.push_back(p[size_t(k)]);
      emit(c);
    }
  }
  if (pieces.empty()) {
    error = "is degenerate: no piece has an area";
    return false;
  }
  out.insert(out.end(), pieces.begin(), pieces.end());
  return true;
}

// The box ends flush at a and b; rounding the ends is left to the caller's circles.
bool MakeSegmentBox(Vec2 a, Vec2 b, float radius, ShapePiece& piece) {
  Vec2 d = b - a;
  float len = d.Length();
  // Also protects the division by len below; the negated tests refuse NaN as well.
  if (!(len >= kLinearSlop) || !(radius > 0)) return false;
  Vec2 t = d / len;
  // The left-hand normal, scaled to the radius. From (0,0) to (2,0) with radius 0.5 it is (0,0.5),
  // so the box spans y from -0.5 to 0.5.
  Vec2 n{-t.y * radius, t.x * radius};
  Vec2 corners[4] = {a - n, b - n, b + n, a + n};
  return MakeConvexPiece(corners, piece);
}

}  // namespace ink::physics
