// Image drawing: plain or rounded colour rects, and sprites fitted to the widget.
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_system.h"
#include "platform/render/texture_store.h"
#include "platform/scene/registry.h"
#include "platform/ui/rect_transform.h"

namespace ink {

// Draws a widget in one of three ways, chosen in Draw: a flat or rounded rect when there is no
// sprite, nine pieces when a slice border is set, otherwise a single textured quad. Invisible or
// tiny widgets leave before a texture is requested. Sprites are asked for at their size in pixels,
// so the frame's scale and the canvas factor both decide which raster is used.
INK_REGISTER_COMPONENT(Image);

void Image::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v.Field("sprite", sprite_);
  v.Field("preserveAspect", preserveAspect);
  v.Field("cornerRadius", cornerRadius);
  v.Field("slice", slice);
}

void Image::DrawSliced(UiDrawContext& ctx, const WidgetFrame& frame, Color c) {
  TextureStore& store = ctx.frame.textures;
  Vec2 natural;
  // The natural size is a divisor below, so an unknown or empty one draws nothing.
  if (!store.SpriteSize(sprite_, natural) || natural.x <= 0 || natural.y <= 0) return;
  const Rect& area = frame.rect;
  // Raster the whole sprite at the corners' on-screen size, so they stay crisp.
  float density = ctx.scaleFactor * std::max(std::fabs(frame.scale.x), std::fabs(frame.scale.y));
  int w = std::max(1, static_cast<int>(std::ceil(natural.x * density)));
  int h = std::max(1, static_cast<int>(std::ceil(natural.y * density)));
  TextureHandle tex = store.Sprite(sprite_, w, h);
  if (!tex) return;
  float l = std::max(0.0f, slice.left), r = std::max(0.0f, slice.right);
  float t = std::max(0.0f, slice.top), b = std::max(0.0f, slice.bottom);
  // A rect smaller than two borders shrinks them alike.
  float kx = l + r > area.width ? area.width / (l + r) : 1.0f;
  // With borders of 40 and 40 in a height of 60, ky is 0.75: each shrinks to 30 and the middle row
  // gets no height.
  float ky = t + b > area.height ? area.height / (t + b) : 1.0f;
  const float xs[4] = {area.x, area.x + l * kx, area.xMax() - r * kx, area.xMax()};
  const float ys[4] = {area.yMax(), area.yMax() - t * ky, area.y + b * ky, area.y};  // top down
  // Texture coordinates use the unshrunk borders, so a squeezed corner still shows its whole
  // picture; a left border of 20 on a sprite 100 wide ends at 0.2.
  const float us[4] = {0, std::min(1.0f, l / natural.x), std::max(0.0f, 1 - r / natural.x), 1};
  const float vs[4] = {0, std::min(1.0f, t / natural.y), std::max(0.0f, 1 - b / natural.y), 1};
  // Whole-pixel seams: neighbouring pieces meet exactly, with no gap or overlap at any scale.
  float px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    px[i] = std::round(ctx.ToScreen(frame.ToCanvas({xs[i], area.y})).x);
    py[i] = std::round(ctx.ToScreen(frame.ToCanvas({area.x, ys[i]})).y);
  }
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Rounding can collapse a thin strip to nothing; such pieces are skipped.
      if (px[i + 1] == px[i] || py[j + 1] == py[j]) continue;
      Vec2 corners[4] = {{px[i], py[j]}, {px[i + 1], py[j]}, {px[i + 1], py[j + 1]}, {px[i], py[j + 1]}};
      Vec2 uvs[4] = {{us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
      ctx.list.AddQuad(corners, c, tex, uvs);
    }
  }
}

void Image::Draw(UiDrawContext& ctx, const WidgetFrame& frame, Color tint) {
  Color c = color_ * tint;
  if (c.a <= 0) return;
  Rect area = frame.rect;
  if (area.width <= 0 || area.height <= 0) return;
  Rect visible = frame.Visible();
  // Under half a pixel in either direction nothing is drawn: 0.8 units at factor 0.5 is 0.4
  // pixels.
  if (visible.width * ctx.scaleFactor < 0.5f || visible.height * ctx.scaleFactor < 0.5f) return;

  if (sprite_.empty()) {
    Vec2 a = ctx.ToScreen({visible.x, visible.yMax()});
    Rect px(a.x, a.y, visible.width * ctx.scaleFactor, visible.height * ctx.scaleFactor);
    if (cornerRadius > 0) {
      float s = std::min(std::fabs(frame.scale.x), std::fabs(frame.scale.y));
      // The radius stops at half the shorter side: 60 pixels on a 300 x 80 rect becomes 40.
      float r = std::min(cornerRadius * s * ctx.scaleFactor, std::min(px.width, px.height) * 0.5f);
      ctx.list.AddRoundedRect(px, r, c);
    } else {
      ctx.list.AddRect(px, c);
    }
    return;
  }

  // One positive border is enough to choose slicing, and preserveAspect is then ignored.
  if (slice.left > 0 || slice.right > 0 || slice.top > 0 || slice.bottom > 0) {
    DrawSliced(ctx, frame, c);
    return;
  }
  TextureStore& store = ctx.frame.textures;
  if (preserveAspect) {
    Vec2 natural;
    if (store.SpriteSize(sprite_, natural) && natural.x > 0 && natural.y > 0) {
      // The smaller ratio keeps the whole sprite inside: 50 x 50 in 200 x 100 gives k = 2, so 100
      // x 100, centred 50 units in from the left.
      float k = std::min(area.width / natural.x, area.height / natural.y);
      Vec2 fit{natural.x * k, natural.y * k};
      area = Rect(area.x + (area.width - fit.x) * 0.5f, area.y + (area.height - fit.y) * 0.5f, fit.x, fit.y);
    }
  }
  // Corners of the picture, top-left first, through the frame's scales.
  Vec2 corners[4] = {
      ctx.ToScreen(frame.ToCanvas({area.x, area.yMax()})),
      ctx.ToScreen(frame.ToCanvas({area.xMax(), area.yMax()})),
      ctx.ToScreen(frame.ToCanvas({area.xMax(), area.y})),
      ctx.ToScreen(frame.ToCanvas({area.x, area.y})),
  };
  // The absolute value keeps the requested size positive when the corners come out mirrored.
  int w = static_cast<int>(std::ceil(std::fabs(corners[1].x - corners[0].x)));
  int h = static_cast<int>(std::ceil(std::fabs(corners[3].y - corners[0].y)));
  if (w < 1 || h < 1) return;
  TextureHandle tex = store.Sprite(sprite_, w, h);
  if (!tex) return;  // the store logged it
  ctx.list.AddQuad(corners, c, tex);
}

}  // namespace ink
