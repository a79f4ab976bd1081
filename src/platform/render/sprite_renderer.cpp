// SpriteRenderer: quads for pictures (rasterised at the size they appear), soft-edged polygons
// for shapes, both through the object's drawn matrix.
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/texture_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Turns a component's fields into screen-space geometry for the frame's draw list. Draw takes the
// object's drawn matrix and then splits: a picture gets its size from DrawnSize and becomes one
// textured quad, while a shape gets its points from LocalOutline and becomes a filled polygon, an
// outline or both. Points are worked out in the object's own units and go through the matrix and
// camera afterwards, so rotation and scale need no special cases in the geometry.
INK_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v.Field("shape", shape);
  v.Field("sprite", sprite);
  v.Field("size", size);
  v.Field("pivot", pivot);
  v.Field("color", color);
  v.Field("flipX", flipX);
  v.Field("flipY", flipY);
  v.Field("points", points);
  v.Field("outlineWidth", outlineWidth);
  v.Field("outlineColor", outlineColor);
}

// A side that is zero or negative counts as unset. With one side set, the other follows the
// picture's proportions: a 200 x 100 picture is 2 x 1 units, so size (3, 0) gives (3, 1.5). Where
// the picture's size is unknown the unset side becomes 0, which makes Draw skip the picture.
Vec2 SpriteRenderer::DrawnSize(DrawContext& ctx) {
  if (size.x > 0 && size.y > 0) return size;
  Vec2 natural;
  if (shape != SpriteShape::Sprite || !ctx.textures.SpriteSize(sprite, natural) || natural.x <= 0 ||
      natural.y <= 0)
    return {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
  Vec2 own = natural / 100.0f;
  if (size.x > 0) return {size.x, size.x * own.y / own.x};
  if (size.y > 0) return {size.y * own.x / own.y, size.y};
  return own;
}

std::vector<Vec2> SpriteRenderer::LocalOutline(float ppu) const {
  std::vector<Vec2> out;
  Vec2 lo{-pivot.x * size.x, -pivot.y * size.y};
  Vec2 c = lo + size * 0.5f;
  Vec2 r{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  // Segments from the size on screen, so big shapes stay round.
  auto segments = [&](float radius) {
    // A radius of 50 px gives ceil(7.07 * 4) = 29 segments; the limits are reached at 9 px (12)
    // and 1024 px (128).
    float px = std::max(radius * ppu, 1.0f);
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(px) * 4.0f)), 12, 128);
  };
  switch (shape) {
    case SpriteShape::Sprite:
      break;
    case SpriteShape::Box:
      out = {lo, {lo.x + size.x, lo.y}, lo + size, {lo.x, lo.y + size.y}};
      break;
    case SpriteShape::Circle: {
      int n = segments(std::max(r.x, r.y));
      for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({c.x + std::cos(a) * r.x, c.y + std::sin(a) * r.y});
      }
      break;
    }
    case SpriteShape::Capsule: {
      // Round ends on the longer axis.
      bool wide = r.x >= r.y;
      float rad = wide ? r.y : r.x;
      // Distance from the middle to the centre of a round end: size (3, 1) gives radius 0.5 and
      // half 1. Equal sides give 0, a plain circle.
      float half = (wide ? r.x : r.y) - rad;
      int n = std::max(6, segments(rad) / 2);
      for (int end = 0; end < 2; ++end) {
        Vec2 centre =
            wide ? Vec2{c.x + (end == 0 ? half : -half), c.y} : Vec2{c.x, c.y + (end == 0 ? half : -half)};
        // Both ends sweep half a turn counter-clockwise. A wide capsule goes from -90 to 90
        // degrees on the right, then 90 to 270 on the left; a tall one 0 to 180 on top, then 180
        // to 360 below. Joining the two arcs makes the straight sides.
        float a0 = (wide ? -kPi * 0.5f : 0.0f) + static_cast<float>(end) * kPi;
        for (int i = 0; i <= n; ++i) {
          float a = a0 + kPi * static_cast<float>(i) / static_cast<float>(n);
          out.push_back({centre.x + std::cos(a) * rad, centre.y + std::sin(a) * rad});
        }
      }
      break;
    }
    case SpriteShape::Polygon:
      out = points;
      break;
  }
  return out;
}

void SpriteRenderer::Draw(DrawContext& ctx) {
  Mat4 m = ctx.DrawMatrix(*gameObject());
  auto screen = [&](Vec2 local) { return ctx.ToScreen(m.MultiplyPoint(Vec3(local))); };

  if (shape == SpriteShape::Sprite) {
    if (sprite.empty()) return;
    Vec2 s = DrawnSize(ctx);
    if (s.x <= 0 || s.y <= 0) return;
    Vec2 lo{-pivot.x * s.x, -pivot.y * s.y};
    // Corners in picture order: top-left, top-right, bottom-right, bottom-left.
    Vec2 q[4] = {screen({lo.x, lo.y + s.y}), screen(lo + s), screen({lo.x + s.x, lo.y}), screen(lo)};
    float w = Vec2::Distance(q[0], q[1]), h = Vec2::Distance(q[0], q[3]);
    // An object turned edge-on has no width on screen, and NaN or infinity must not reach the
    // integer casts below.
    if (!math::IsFinite(w) || !math::IsFinite(h) || w < 0.01f || h < 0.01f) return;
    TextureHandle tex =
        ctx.textures.Sprite(sprite, static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
    if (!tex) return;
    // Flipping swaps texture coordinates instead of corners, so the picture mirrors in place
    // whatever the pivot.
    float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0, v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    ctx.list.AddQuad(q, color, tex, uv);
    return;
  }

  std::vector<Vec2> outline = LocalOutline(ctx.pixelsPerUnit);
  if (outline.size() < 3) {
    if (shape == SpriteShape::Polygon && !warnedShape_) {
      Log::Warning("render", "polygon sprite on '", gameObject()->name(), "' has fewer than 3 points");
      warnedShape_ = true;
    }
    return;
  }
  if (flipX || flipY)
    for (Vec2& p : outline) {
      // Shapes mirror through the object's origin: with pivot x 0 and width 2, points from 0 to 2
      // land on 0 to -2.
      if (flipX) p.x = -p.x;
      if (flipY) p.y = -p.y;
    }
  std::vector<Vec2> pts(outline.size());
  for (size_t i = 0; i < outline.size(); ++i) pts[i] = screen(outline[i]);
  if (color.a > 0) {
    // The points field may describe a concave outline; the generated shapes are convex.
    if (shape == SpriteShape::Polygon)
      ctx.list.AddPolygon(pts, color);
    else
      ctx.list.AddConvexPolygon(pts, color);
  }
  // Independent of the fill, so a transparent colour with an outline draws a hollow shape.
  if (outlineWidth > 0 && outlineColor.a > 0) {
    // Width scales with the object like the shape does.
    Vec3 ax = m.MultiplyVector({1, 0, 0}), ay = m.MultiplyVector({0, 1, 0});
    // The geometric mean of the two axis scales gives a stretched shape one line width: scale 4 by
    // 1 gives 2, so width 0.1 at 100 px per unit draws 20 px.
    float scale = std::sqrt(std::max(ax.xy().Length() * ay.xy().Length(), 0.0f));
    float px = outlineWidth * scale * ctx.pixelsPerUnit;
    ctx.list.AddPolyline(pts, px, outlineColor, true);
  }
}

}  // namespace ink
