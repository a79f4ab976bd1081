// DrawList geometry: batching into commands, and the shape builders (soft-edged polygons,
// circles, strokes) that keep edges smooth without multisampling.
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace ink {

namespace {

// Turns 2D shapes into vertices, indices and draw commands. The shape builders work out an outline
// and write it into space from Reserve, which extends the last command when texture, blend mode
// and clip match and opens a new one otherwise. Indices count from the first vertex of their
// command, and the pointers in a Reservation hold only until the next Reserve, since the vectors
// may move. Soft edges are plain geometry: full colour on an inner ring, zero alpha on an outer
// one. A clip rectangle must be pushed before the shapes it limits, because commands record it
// when space is reserved.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); }

// Segments for an arc of `radius` pixels so that the chord error stays below a third of a pixel.
int CircleSegments(float radius) {
  if (radius <= 0.5f) return 6;
  // A chord spanning angle s strays radius * (1 - cos(s / 2)) from its arc; solving that for 0.33
  // gives the step. Radius 33 gives acos(0.99) = 0.1415, a step of 0.283 and 23 segments.
  float step = 2.0f * std::acos(std::max(-1.0f, 1.0f - 0.33f / radius));
  int n = static_cast<int>(std::ceil(2.0f * kPi / std::max(step, 1e-3f)));
  return std::clamp(n, 6, 256);
}

// Shoelace sum, where the sign tells the winding and a value near zero means a degenerate outline.
// The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1.
float SignedArea(std::span<const Vec2> pts) {
  float a = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) a += Vec2::Cross(pts[i], pts[(i + 1) % n]);
  return a * 0.5f;
}

// Offsets along the averaged outward normals, for the soft fringe. `sign` makes normals outward.
void FringeOffsets(std::span<const Vec2> pts, float sign, std::vector<Vec2>& out) {
  size_t n = pts.size();
  out.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
    Vec2 d0 = (b - a).Normalized(), d1 = (c - b).Normalized();
    // For a positive area the outside lies at (d.y, -d.x): the edge (1, 0) of a unit square at the
    // origin gets (0, -1). The sign flips this for the other winding.
    Vec2 n0{d0.y * sign, -d0.x * sign}, n1{d1.y * sign, -d1.x * sign};
    Vec2 m = (n0 + n1) * 0.5f;
    // Dividing m by its squared length moves both adjoining edges out by exactly one unit. At a
    // square corner the normals (0, -1) and (1, 0) give m = (0.5, -0.5), a squared length of 0.5
    // and the offset (1, -1).
    float len2 = m.SqrLength();
    // Miter length 1/|m|, clamped so sharp corners do not grow spikes.
    if (len2 > 1e-6f)
      m = m * (1.0f / std::max(len2, 0.25f));
    else
      m = n0;
    out[i] = m;
  }
}

// Ear clipping of a simple polygon in either winding; appends triangles as index triples.
void Triangulate(std::span<const Vec2> pts, std::vector<int>& tris) {
  int n = static_cast<int>(pts.size());
  if (n < 3) return;
  std::vector<int> idx(n);
  for (int i = 0; i < n; ++i) idx[i] = i;
  // Multiplying the cross products by this lets one set of sign tests serve both windings.
  float orient = SignedArea(pts) >= 0 ? 1.0f : -1.0f;
  auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float c1 = Vec2::Cross(b - a, p - a) * orient, c2 = Vec2::Cross(c - b, p - b) * orient,
          c3 = Vec2::Cross(a - c, p - c) * orient;
    // Points on the border count as inside, so a vertex that merely touches a candidate ear blocks
    // it.
    return c1 >= 0 && c2 >= 0 && c3 >= 0;
  };
  int guard = 0;
  // A pass either removes one vertex or leaves the loop, so n - 3 passes are enough; the guard is
  // a second bound.
  while (idx.size() > 3 && guard < n * n) {
    ++guard;
    bool clipped = false;
    int m = static_cast<int>(idx.size());
    for (int i = 0; i < m; ++i) {
      int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
      Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
      if (Vec2::Cross(b - a, c - b) * orient <= 0) continue;  // reflex or flat
      bool ear = true;
      for (int j = 0; j < m && ear; ++j) {
        int k = idx[j];
        if (k == ia || k == ib || k == ic) continue;
        if (inside(pts[k], a, b, c)) ear = false;
      }
      if (!ear) continue;
      tris.insert(tris.end(), {ia, ib, ic});
      // Only the tip ib goes; its two neighbours become adjacent and may form the next ear.
      idx.erase(idx.begin() + i);
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate input: fan the rest rather than loop forever
  }
  // Normally three indices are left and this adds the final triangle. Clipped and fanned triangles
  // together come to n - 2 in either case.
  for (size_t i = 1; i + 1 < idx.size(); ++i) tris.insert(tris.end(), {idx[0], idx[i], idx[i + 1]});
}

}  // namespace

Rect Rect::Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // The empty result has zero size, so intersecting it with further rectangles stays empty.
  if (x1 <= x0 || y1 <= y0) return Rect(x0, y0, 0, 0);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Color8 Color8::From(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Vectors keep their capacity when cleared, so refilling the list needs few new allocations. Clips
// still pushed are dropped too.
void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  clipStack_.clear();
}

DrawCommand& DrawList::CommandFor(TextureHandle texture, BlendMode blend, size_t extraVertices) {
  bool clipped = !clipStack_.empty();
  Rect clip = clipped ? clipStack_.back() : Rect();
  if (!commands_.empty()) {
    // Only the last command can grow: its ranges end at the tail of both arrays, and joining an
    // earlier one would change the painting order.
    DrawCommand& last = commands_.back();
    // SDL takes int indices; start a new command well before they could overflow.
    if (last.texture == texture && last.blend == blend && last.clipped == clipped &&
        (!clipped || last.clip == clip) && last.vertexCount + extraVertices < (1u << 30))
      return last;
  }
  DrawCommand c;
  c.texture = texture;
  c.blend = blend;
  c.clipped = clipped;
  c.clip = clip;
  c.firstVertex = static_cast<uint32_t>(vertices_.size());
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  commands_.push_back(c);
  return commands_.back();
}

DrawList::Reservation DrawList::Reserve(size_t vertexCount, size_t indexCount, TextureHandle texture,
                                        BlendMode blend) {
  DrawCommand& c = CommandFor(texture, blend, vertexCount);
  // Read before the count grows, so it is the position of the new vertices within the command.
  // After two quads in one command the base is 8, and a third quad uses indices 8 to 11 wherever
  // the command starts in vertices_.
  int base = static_cast<int>(c.vertexCount);
  size_t v0 = vertices_.size(), i0 = indices_.size();
  vertices_.resize(v0 + vertexCount);
  indices_.resize(i0 + indexCount);
  c.vertexCount += static_cast<uint32_t>(vertexCount);
  c.indexCount += static_cast<uint32_t>(indexCount);
  return {vertices_.data() + v0, indices_.data() + i0, base};
}

void DrawList::AddTriangles(std::span<const DrawVertex> vertices, std::span<const int> indices,
                            TextureHandle texture, BlendMode blend) {
  if (vertices.empty() || indices.size() < 3) return;
  // Leftover indices that form no whole triangle are dropped: 7 indices reserve 6, matching the
  // copy loop below.
  Reservation r = Reserve(vertices.size(), indices.size() - indices.size() % 3, texture, blend);
  std::copy(vertices.begin(), vertices.end(), r.vertices);
  int n = static_cast<int>(vertices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      int v = std::clamp(indices[i + k], 0, n - 1);  // a bad index must not read outside
      r.indices[i + k] = r.baseIndex + v;
    }
}

void DrawList::AddQuad(const Vec2 corners[4], Color color, TextureHandle texture, const Vec2 uvs[4],
                       BlendMode blend) {
  static const Vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  if (!uvs) uvs = kUv;
  Color8 c = Color8::From(color);
  // Tested after rounding to a byte, so an alpha of 0.001 also counts as invisible, and no command
  // is opened for it.
  if (c.a == 0) return;
  Reservation r = Reserve(4, 6, texture, blend);
  for (int i = 0; i < 4; ++i) r.vertices[i] = {corners[i], c, uvs[i]};
  // Two triangles share the diagonal from corner 0 to corner 2, so the corners must go round the
  // outline, in either direction.
  const int q[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) r.indices[i] = r.baseIndex + q[i];
}

void DrawList::AddRect(const Rect& rect, Color color, TextureHandle texture, const Rect& uv,
                       BlendMode blend) {
  Vec2 corners[4] = {
      {rect.x, rect.y}, {rect.xMax(), rect.y}, {rect.xMax(), rect.yMax()}, {rect.x, rect.yMax()}};
  Vec2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
  AddQuad(corners, color, texture, uvs, blend);
}

void DrawList::AddConvexPolygon(std::span<const Vec2> points, Color color, float feather) {
  AddConvexPolygon(points, std::span<const Color>(&color, 1), feather);
}

void DrawList::AddConvexPolygon(std::span<const Vec2> pts, std::span<const Color> colors, float feather) {
  size_t n = pts.size();
  if (n < 3 || colors.empty()) return;
  // Colours apply per point only when their count equals the number of points; otherwise the first
  // one fills the whole shape.
  auto colorAt = [&](size_t i) { return Color8::From(colors.size() == n ? colors[i] : colors[0]); };
  float area = SignedArea(pts);
  // Without area there is no winding to tell the outside from the inside.
  if (std::fabs(area) < 1e-6f) return;
  if (feather <= 0) {
    Reservation r = Reserve(n, (n - 2) * 3);
    for (size_t i = 0; i < n; ++i) r.vertices[i] = {pts[i], colorAt(i), {}};
    // A fan from point 0 covers the shape only because the outline is convex; AddPolygon handles
    // the other outlines.
    for (size_t i = 0; i + 2 < n; ++i) {
      r.indices[i * 3] = r.baseIndex;
      r.indices[i * 3 + 1] = r.baseIndex + static_cast<int>(i + 1);
      r.indices[i * 3 + 2] = r.baseIndex + static_cast<int>(i + 2);
    }
    return;
  }
  // Inner ring at -feather/2 (full colour), outer ring at +feather/2 (transparent).
  std::vector<Vec2> off;
  FringeOffsets(pts, area >= 0 ? 1.0f : -1.0f, off);
  float h = feather * 0.5f;
  // Two vertices per point, n - 2 triangles for the core and two per edge for the fringe. Four
  // points take 8 vertices and 6 + 24 = 30 indices.
  Reservation r = Reserve(n * 2, (n - 2) * 3 + n * 6);
  for (size_t i = 0; i < n; ++i) {
    Color8 c = colorAt(i);
    Color8 clear = c;
    clear.a = 0;
    // Point i owns slots 2i (inner) and 2i + 1 (outer), which the index arithmetic below relies
    // on. Moving each by half the feather puts the middle of the fade on the true outline.
    r.vertices[i * 2] = {pts[i] - off[i] * h, c, {}};
    r.vertices[i * 2 + 1] = {pts[i] + off[i] * h, clear, {}};
  }
  int* out = r.indices;
  int b = r.baseIndex;
  for (size_t i = 0; i + 2 < n; ++i) {
    *out++ = b;
    *out++ = b + static_cast<int>((i + 1) * 2);
    *out++ = b + static_cast<int>((i + 2) * 2);
  }
  // One quad per edge joins the two rings; the modulo leads the last edge back to point 0.
  for (size_t i = 0; i < n; ++i) {
    int i0 = b + static_cast<int>(i * 2), i1 = b + static_cast<int>(((i + 1) % n) * 2);
    *out++ = i0;
    *out++ = i0 + 1;
    *out++ = i1 + 1;
    *out++ = i0;
    *out++ = i1 + 1;
    *out++ = i1;
  }
}

void DrawList::AddPolygon(std::span<const Vec2> pts, Color color, float feather) {
  size_t n = pts.size();
  if (n < 3) return;
  float area = SignedArea(pts);
  if (std::fabs(area) < 1e-6f) return;
  std::vector<int> tris;
  // Runs before Reserve because the index count depends on the number of triangles found.
  Triangulate(pts, tris);
  Color8 c = Color8::From(color);
  Color8 clear = c;
  clear.a = 0;
  if (feather <= 0) {
    Reservation r = Reserve(n, tris.size());
    for (size_t i = 0; i < n; ++i) r.vertices[i] = {pts[i], c, {}};
    for (size_t i = 0; i < tris.size(); ++i) r.indices[i] = r.baseIndex + tris[i];
    return;
  }
  std::vector<Vec2> off;
  FringeOffsets(pts, area >= 0 ? 1.0f : -1.0f, off);
  float h = feather * 0.5f;
  Reservation r = Reserve(n * 2, tris.size() + n * 6);
  for (size_t i = 0; i < n; ++i) {
    r.vertices[i * 2] = {pts[i] - off[i] * h, c, {}};
    r.vertices[i * 2 + 1] = {pts[i] + off[i] * h, clear, {}};
  }
  int* out = r.indices;
  int b = r.baseIndex;
  // The triangles were found on the original outline; doubling an index selects the inner vertex
  // of the same point.
  for (int t : tris) *out++ = b + t * 2;
  for (size_t i = 0; i < n; ++i) {
    int i0 = b + static_cast<int>(i * 2), i1 = b + static_cast<int>(((i + 1) % n) * 2);
    *out++ = i0;
    *out++ = i0 + 1;
    *out++ = i1 + 1;
    *out++ = i0;
    *out++ = i1 + 1;
    *out++ = i1;
  }
}

void DrawList::AddEllipse(Vec2 center, Vec2 radii, Color color, float feather) {
  radii = {std::fabs(radii.x), std::fabs(radii.y)};
  if (radii.x <= 0 || radii.y <= 0) return;
  // The larger radius sets the count, so the long side of a flat ellipse stays smooth as well.
  int n = CircleSegments(std::max(radii.x, radii.y));
  std::vector<Vec2> pts(n);
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    pts[i] = {center.x + std::cos(a) * radii.x, center.y + std::sin(a) * radii.y};
  }
  AddConvexPolygon(pts, color, feather);
}

void DrawList::AddCircle(Vec2 center, float radius, Color color, float feather) {
  AddEllipse(center, {radius, radius}, color, feather);
}

void DrawList::AddRoundedRect(const Rect& rect, float radius, Color color, float feather) {
  // At most half the shorter side, so opposite corners cannot overlap: a 100 by 40 rectangle with
  // radius 30 gets 20, and its short ends become half circles.
  radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  if (radius < 0.5f) {
    Vec2 pts[4] = {
        {rect.x, rect.y}, {rect.xMax(), rect.y}, {rect.xMax(), rect.yMax()}, {rect.x, rect.yMax()}};
    AddConvexPolygon(pts, color, feather);
    return;
  }
  int seg = std::max(2, CircleSegments(radius) / 4);
  std::vector<Vec2> pts;
  pts.reserve(static_cast<size_t>(seg + 1) * 4);
  const Vec2 centers[4] = {{rect.xMax() - radius, rect.y + radius},
                           {rect.xMax() - radius, rect.yMax() - radius},
                           {rect.x + radius, rect.yMax() - radius},
                           {rect.x + radius, rect.y + radius}};
  // Each corner sweeps a quarter turn starting from -90 degrees, so the order of centers must
  // match. k = 0 goes from the edge at rect.y to the edge at xMax, and straight edges arise
  // between the last point of one arc and the first of the next.
  for (int k = 0; k < 4; ++k) {
    float a0 = -kPi * 0.5f + static_cast<float>(k) * kPi * 0.5f;
    for (int i = 0; i <= seg; ++i) {
      float a = a0 + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(seg);
      pts.push_back({centers[k].x + std::cos(a) * radius, centers[k].y + std::sin(a) * radius});
    }
  }
  AddConvexPolygon(pts, color, feather);
}

void DrawList::AddPolyline(std::span<const Vec2> points, float width, Color color, bool closed,
                           float feather) {
  std::vector<StrokePoint> sp(points.size());
  for (size_t i = 0; i < points.size(); ++i) sp[i] = {points[i], width, color};
  // A cap is half a circle, so half the segments suffice; corners use the same number.
  int round = std::max(1, CircleSegments(width * 0.5f) / 2);
  AddStroke(sp, round, round, closed, feather);
}

namespace {

// Pieces of a stroke. Only outer edges get the soft fringe. Pieces that meet share their vertices
// exactly, split where a neighbour's corner touches them, so the rasteriser leaves no seam.
struct StrokeBuilder {
  DrawList& list;
  float feather;

  // Where one end of a segment puts its corners: left/right at the inner and the outer width.
  struct End {
    Vec2 c, l, r, lo, ro;
    Color8 color, clear;
    // Half-widths at full colour and at the faded edge, kept so that Fan can place ring points
    // between the corners.
    float in = 0, out = 0;
  };

  End MakeEnd(Vec2 c, Vec2 n, float half, Color color) const {
    float f = feather * 0.5f;
    End e;
    e.c = c;
    // Width 4 with feather 1 has half = 2, so in is 1.5 and out is 2.5. Width 0.5 has in = 0 and
    // out = 0.75, and its alpha is halved below.
    e.in = feather > 0 ? std::max(half - f, 0.0f) : half;
    e.out = feather > 0 ? half + f : half;
    // A line thinner than the fringe keeps its weight by fading instead.
    if (feather > 0 && half < f) color.a *= std::max(half / f, 0.0f);
    e.l = c + n * e.in;
    e.r = c - n * e.in;
    e.lo = c + n * e.out;
    e.ro = c - n * e.out;
    e.color = Color8::From(color);
    e.clear = e.color;
    e.clear.a = 0;
    return e;
  }

  void Segment(const End& a, const End& b) {
    bool soft = feather > 0;
    // The centre line has its own vertices, so a fan or flat end around the same centre meets the
    // segment at a shared vertex instead of halfway along an edge.
    auto r = list.Reserve(soft ? 10 : 6, soft ? 24 : 12);
    DrawVertex* v = r.vertices;
    v[0] = {a.l, a.color, {}};
    v[1] = {a.c, a.color, {}};
    v[2] = {a.r, a.color, {}};
    v[3] = {b.l, b.color, {}};
    v[4] = {b.c, b.color, {}};
    v[5] = {b.r, b.color, {}};
    // These 12 indices fill the halves on both sides of the centre line. The other 12 are for the
    // fringe, and count leaves them out for a hard edge.
    int q[24] = {0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2};
    int count = 12;
    if (soft) {
      v[6] = {a.lo, a.clear, {}};
      v[7] = {b.lo, b.clear, {}};
      v[8] = {a.ro, a.clear, {}};
      v[9] = {b.ro, b.clear, {}};
      // One quad between inner and outer corners on the left (6, 7, 3, 0) and one on the right (2,
      // 5, 9, 8).
      const int f[12] = {6, 7, 3, 6, 3, 0, 2, 5, 9, 2, 9, 8};
      std::copy(f, f + 12, q + 12);
      count = 24;
    }
    for (int i = 0; i < count; ++i) r.indices[i] = r.baseIndex + q[i];
  }

  // Fan around `e.c` from (core0, outer0) to (core1, outer1), `steps` slices through `sweep`
  // radians from angle a0; the first and last ring points are the neighbours' own corners.
  void Fan(const End& e, Vec2 core0, Vec2 outer0, Vec2 core1, Vec2 outer1, float a0, float sweep, int steps) {
    if (steps < 1 || e.out <= 0) return;
    bool soft = feather > 0;
    int ring = steps + 1;
    // One centre, then the inner ring, then the outer ring if soft. Four soft slices need 1 + 5 *
    // 2 = 11 vertices and 4 * 9 = 36 indices.
    auto r = list.Reserve(1 + ring * (soft ? 2 : 1), steps * (soft ? 9 : 3));
    DrawVertex* v = r.vertices;
    v[0] = {e.c, e.color, {}};
    for (int k = 0; k < ring; ++k) {
      Vec2 ci, co;
      // Corners computed with cos and sin could differ from the segment's by a rounding error and
      // open a hairline gap, so the given points are used as they are.
      if (k == 0) {
        ci = core0;
        co = outer0;
      } else if (k == steps) {
        ci = core1;
        co = outer1;
      } else {
        float t = a0 + sweep * static_cast<float>(k) / static_cast<float>(steps);
        Vec2 d{std::cos(t), std::sin(t)};
        ci = e.c + d * e.in;
        co = e.c + d * e.out;
      }
      v[1 + k] = {ci, e.color, {}};
      if (soft) v[1 + ring + k] = {co, e.clear, {}};
    }
    int* o = r.indices;
    int b = r.baseIndex;
    for (int k = 0; k < steps; ++k) {
      *o++ = b;
      *o++ = b + 1 + k;
      *o++ = b + 2 + k;
      if (soft) {
        // The inner ring starts at b + 1 and the outer one ring places later.
        int i0 = b + 1 + k, i1 = b + 2 + k, o0 = b + 1 + ring + k, o1 = b + 2 + ring + k;
        *o++ = i0;
        *o++ = o0;
        *o++ = o1;
        *o++ = i0;
        *o++ = o1;
        *o++ = i1;
      }
    }
  }

  // A flat end: a soft strip beyond the end, split at the centre like the segment's end edge.
  void FlatEnd(const End& e, Vec2 outward) {
    if (feather <= 0) return;
    // The segment ends at full colour, so the whole fade lies beyond it, one full feather long.
    Vec2 x = outward * feather;
    auto r = list.Reserve(6, 12);
    DrawVertex* v = r.vertices;
    v[0] = {e.l, e.color, {}};
    v[1] = {e.c, e.color, {}};
    v[2] = {e.r, e.color, {}};
    v[3] = {e.lo + x, e.clear, {}};
    v[4] = {e.c + x, e.clear, {}};
    v[5] = {e.ro + x, e.clear, {}};
    const int q[12] = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
    for (int i = 0; i < 12; ++i) r.indices[i] = r.baseIndex + q[i];
  }
};

}  // namespace

void DrawList::AddStroke(std::span<const StrokePoint> input, int cornerVertices, int capVertices, bool loop,
                         float feather) {
  // Drop repeated points: they have no direction.
  std::vector<StrokePoint> p;
  p.reserve(input.size());
  for (const StrokePoint& s : input) {
    if (!math::IsFinite(s.position) || !std::isfinite(s.width)) continue;
    // The limit is on the squared distance, so points closer than 0.0001 to the last one kept are
    // merged.
    if (!p.empty() && (s.position - p.back().position).SqrLength() < 1e-8f) continue;
    p.push_back(s);
  }
  // A closed outline may repeat its first point at the end; keeping it would give the closing
  // segment no length and no direction.
  if (loop && p.size() > 2 && (p.front().position - p.back().position).SqrLength() < 1e-8f) p.pop_back();
  cornerVertices = std::clamp(cornerVertices, 0, 90);
  capVertices = std::clamp(capVertices, 0, 90);
  feather = std::max(feather, 0.0f);
  if (p.size() == 1) {
    // A single point shows as a dot only with round caps, as a line of zero length would.
    if (!loop && capVertices > 0) AddCircle(p[0].position, std::fabs(p[0].width) * 0.5f, p[0].color, feather);
    return;
  }
  if (p.size() < 2) return;
  // Closing a line of two points would only draw the same segment a second time.
  if (loop && p.size() < 3) loop = false;
  StrokeBuilder sb{*this, feather};
  size_t n = p.size();
  // The closing segment from the last point to the first is the extra one: four points give 4
  // segments closed and 3 open.
  size_t segs = loop ? n : n - 1;
  auto half = [&](size_t i) { return std::fabs(p[i].width) * 0.5f; };
  auto dir = [&](size_t s) { return (p[(s + 1) % n].position - p[s].position).Normalized(); };

  // Both ends of every segment, then the segments, the joins between them and the caps.
  std::vector<StrokeBuilder::End> starts(segs), ends(segs);
  for (size_t s = 0; s < segs; ++s) {
    size_t a = s, b = (s + 1) % n;
    // Both ends share one normal, so the sides of a segment are not bent towards its neighbours.
    // The wedge this leaves open at a bend is filled by the join pass.
    Vec2 d = dir(s), nn{-d.y, d.x};
    starts[s] = sb.MakeEnd(p[a].position, nn, half(a), p[a].color);
    ends[s] = sb.MakeEnd(p[b].position, nn, half(b), p[b].color);
    sb.Segment(starts[s], ends[s]);
  }
  // A closed line has a join at every point, an open one only at its inner points.
  for (size_t i = loop ? 0 : 1; i < (loop ? n : n - 1); ++i) {
    // Point i lies between segments i - 1 and i. Adding segs first keeps the unsigned subtraction
    // from wrapping below zero: point 0 of a closed line with 4 segments joins segment 3 to
    // segment 0.
    size_t sin = (i + segs - 1) % segs, sout = i % segs;
    Vec2 dIn = dir(sin), dOut = dir(sout);
    float turn = Vec2::Cross(dIn, dOut);
    // The cross product is also near zero when the line doubles back; the dot product tells the
    // two apart, so a reversal still gets its join.
    if (std::fabs(turn) < 1e-6f && Vec2::Dot(dIn, dOut) > 0) continue;  // straight on
    bool leftOuter = turn < 0;  // turning right leaves a gap on the left
    const StrokeBuilder::End& e0 = ends[sin];
    const StrokeBuilder::End& e1 = starts[sout];
    Vec2 n0 = leftOuter ? Vec2{-dIn.y, dIn.x} : Vec2{dIn.y, -dIn.x};
    Vec2 n1 = leftOuter ? Vec2{-dOut.y, dOut.x} : Vec2{dOut.y, -dOut.x};
    float a0 = std::atan2(n0.y, n0.x);
    // Signed angle from one outer normal to the other, so the fan takes the short way round.
    // Turning from (1, 0) to (0, 1) gives normals (0, -1) and (1, 0), a start of -90 degrees and a
    // sweep of +90.
    float sweep = std::atan2(Vec2::Cross(n0, n1), Vec2::Dot(n0, n1));
    // One slice more than the corner vertices: 0 leaves a single slice, a flat bevel.
    sb.Fan(e0, leftOuter ? e0.l : e0.r, leftOuter ? e0.lo : e0.ro, leftOuter ? e1.l : e1.r,
           leftOuter ? e1.lo : e1.ro, a0, sweep, cornerVertices + 1);
  }
  if (loop) return;
  const StrokeBuilder::End& first = starts.front();
  const StrokeBuilder::End& last = ends.back();
  // Reached only by open lines, whose last segment has index n - 2.
  Vec2 startOut = -dir(0), endOut = dir(n - 2);
  if (capVertices > 0) {
    // Half a turn from one corner round through the outward direction to the other.
    Vec2 nl{-startOut.y, startOut.x};
    // The start angle must point at first.r. For a line going right, startOut is (-1, 0) and nl is
    // (0, -1), at -90 degrees; sweeping by -pi passes -180, the outward direction, and ends at
    // first.l.
    sb.Fan(first, first.r, first.ro, first.l, first.lo, std::atan2(nl.y, nl.x), -kPi, capVertices + 1);
    Vec2 nr{-endOut.y, endOut.x};
    // The far end starts at its left corner instead, so the same negative sweep again passes
    // through the outward direction.
    sb.Fan(last, last.l, last.lo, last.r, last.ro, std::atan2(nr.y, nr.x), -kPi, capVertices + 1);
  } else {
    sb.FlatEnd(first, startOut);
    sb.FlatEnd(last, endOut);
  }
}

void DrawList::PushClipRect(const Rect& rect) {
  Rect r = rect;
  // Intersecting with the enclosing clip means a nested rectangle can only shrink the visible
  // area.
  if (!clipStack_.empty()) r = Rect::Intersect(clipStack_.back(), rect);
  clipStack_.push_back(r);
}

void DrawList::PopClipRect() {
  // A pop without a matching push is ignored.
  if (!clipStack_.empty()) clipStack_.pop_back();
}

}  // namespace ink
