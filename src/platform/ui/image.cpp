// Image drawing: plain or rounded colour rects, and sprites fitted to the widget.
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_system.h"
#include "platform/render/texture_store.h"
#include "platform/scene/registry.h"
#include "platform/ui/rect_transform.h"

namespace ink {

INK_REGISTER_COMPONENT(Image);

void Image::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v.Field("sprite", sprite_);
  v.Field("preserveAspect", preserveAspect);
  v.Field("cornerRadius", cornerRadius);
}

void Image::Draw(UiDrawContext& ctx, const WidgetFrame& frame, Color tint) {
  Color c = color_ * tint;
  if (c.a <= 0) return;
  Rect area = frame.rect;
  if (area.width <= 0 || area.height <= 0) return;
  Rect visible = frame.Visible();
  if (visible.width * ctx.scaleFactor < 0.5f || visible.height * ctx.scaleFactor < 0.5f) return;

  if (sprite_.empty()) {
    Vec2 a = ctx.ToScreen({visible.x, visible.yMax()});
    Rect px(a.x, a.y, visible.width * ctx.scaleFactor, visible.height * ctx.scaleFactor);
    if (cornerRadius > 0) {
      float s = std::min(std::fabs(frame.scale.x), std::fabs(frame.scale.y));
      float r = std::min(cornerRadius * s * ctx.scaleFactor, std::min(px.width, px.height) * 0.5f);
      ctx.list.AddRoundedRect(px, r, c);
    } else {
      ctx.list.AddRect(px, c);
    }
    return;
  }

  TextureStore& store = ctx.frame.textures;
  if (preserveAspect) {
    Vec2 natural;
    if (store.SpriteSize(sprite_, natural) && natural.x > 0 && natural.y > 0) {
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
  int w = static_cast<int>(std::ceil(std::fabs(corners[1].x - corners[0].x)));
  int h = static_cast<int>(std::ceil(std::fabs(corners[3].y - corners[0].y)));
  if (w < 1 || h < 1) return;
  TextureHandle tex = store.Sprite(sprite_, w, h);
  if (!tex) return;  // the store logged it
  ctx.list.AddQuad(corners, c, tex);
}

}  // namespace ink
