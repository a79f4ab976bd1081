// DrawList: a backend-neutral list of triangles in screen pixels (y down, origin top-left), with
// textures from a TextureStore, clip rectangles and blend modes. The scene renderer, the UI canvas
// and overlays all append to one list per frame; a RenderTarget executes it.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace ink {

// A texture of a TextureStore; id 0 means "no texture" (plain coloured triangles).
struct TextureHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TextureHandle&) const = default;
};

// Axis-aligned rectangle in pixels: top-left corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  // The overlap of two rectangles; empty (zero size) when they do not overlap.
  static Rect Intersect(const Rect& a, const Rect& b);
  bool operator==(const Rect&) const = default;
};

// 8-bit colour as the backends take it.
struct Color8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color8() = default;
  constexpr Color8(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  static Color8 From(Color c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  bool operator==(const Color8&) const = default;
};

// One vertex: position in pixels, colour (multiplies the texture), texture coordinate in 0..1.
struct DrawVertex {
  Vec2 position;
  Color8 color;
  Vec2 uv;
};

enum class BlendMode { Alpha, Additive };

// A point of a thick polyline: where, how wide (pixels) and which colour.
struct StrokePoint {
  Vec2 position;
  float width = 1;
  Color color;
};

// A run of indexed triangles sharing texture, clip and blend. Indices count from firstVertex.
struct DrawCommand {
  TextureHandle texture;
  BlendMode blend = BlendMode::Alpha;
  bool clipped = false;
  Rect clip;
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstIndex = 0, indexCount = 0;
};

class DrawList {
 public:
  void Clear();

  // Indexed triangles; `indices` count from the first of `vertices`.
  void AddTriangles(std::span<const DrawVertex> vertices, std::span<const int> indices,
                    TextureHandle texture = {}, BlendMode blend = BlendMode::Alpha);
  // A quad from four corners in order (top-left, top-right, bottom-right, bottom-left of the
  // picture), with their texture coordinates.
  void AddQuad(const Vec2 corners[4], Color color, TextureHandle texture = {}, const Vec2 uvs[4] = nullptr,
               BlendMode blend = BlendMode::Alpha);
  // An axis-aligned rectangle, optionally textured with the sub-rectangle `uv` (0..1).
  void AddRect(const Rect& rect, Color color, TextureHandle texture = {}, const Rect& uv = Rect(0, 0, 1, 1),
               BlendMode blend = BlendMode::Alpha);

  // Filled convex polygon (points in order, either winding) with a soft edge of `feather` pixels
  // for smooth outlines; feather 0 draws hard edges. Per-point colours when `colors` has one per
  // point, else the first colour everywhere.
  void AddConvexPolygon(std::span<const Vec2> points, std::span<const Color> colors, float feather = 1.0f);
  void AddConvexPolygon(std::span<const Vec2> points, Color color, float feather = 1.0f);
  // Filled simple polygon (convex or not, no self-crossings), triangulated by ear clipping.
  void AddPolygon(std::span<const Vec2> points, Color color, float feather = 1.0f);
  // Filled circle or ellipse; the number of segments follows the size on screen.
  void AddCircle(Vec2 center, float radius, Color color, float feather = 1.0f);
  void AddEllipse(Vec2 center, Vec2 radii, Color color, float feather = 1.0f);
  // Rounded rectangle (UI panels and buttons).
  void AddRoundedRect(const Rect& rect, float radius, Color color, float feather = 1.0f);
  // Open or closed polyline of constant width with round joins and caps.
  void AddPolyline(std::span<const Vec2> points, float width, Color color, bool closed = false,
                   float feather = 1.0f);
  // Thick polyline with width and colour per point. `cornerVertices` extra vertices round each
  // join (0: bevel), `capVertices` round each end (0: flat end). A `loop` joins the last point
  // back to the first and has no caps. Overlaps at joins are drawn twice, which only shows on
  // translucent colours.
  void AddStroke(std::span<const StrokePoint> points, int cornerVertices, int capVertices, bool loop = false,
                 float feather = 1.0f);

  // Clip rectangles nest: a pushed rectangle is intersected with the current one.
  void PushClipRect(const Rect& rect);
  void PopClipRect();
  bool hasClip() const { return !clipStack_.empty(); }
  Rect currentClip() const { return clipStack_.empty() ? Rect() : clipStack_.back(); }

  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  size_t triangleCount() const { return indices_.size() / 3; }

  // Low-level: reserves vertices and indices in a command of this texture/blend under the current
  // clip. Returns the index of the first new vertex counted from the command's first vertex
  // (add it to the indices you write); fill `vertices()[firstVertex...]` through the pointers.
  struct Reservation {
    DrawVertex* vertices;
    int* indices;
    int baseIndex;
  };
  Reservation Reserve(size_t vertexCount, size_t indexCount, TextureHandle texture = {},
                      BlendMode blend = BlendMode::Alpha);

 private:
  DrawCommand& CommandFor(TextureHandle texture, BlendMode blend, size_t extraVertices);
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  std::vector<DrawCommand> commands_;
  std::vector<Rect> clipStack_;
};

}  // namespace ink
