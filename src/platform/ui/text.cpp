// Text drawing: sharp at the on-screen pixel size; scaled widgets draw a nearby raster size and
// scale its quads by the small remainder.
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_system.h"
#include "platform/scene/registry.h"
#include "platform/ui/rect_transform.h"

namespace ink {

INK_REGISTER_COMPONENT(Text);

namespace {

// Raster sizes below this many pixels are not drawn: nothing legible, and popups start at scale 0.
constexpr float kSmallestPixels = 3;

// Eight raster sizes per octave while a widget is scaled, so a scale tween renders a handful of
// sizes rather than one per frame.
float QuantizeSize(float px) { return std::exp2(std::round(std::log2(px) * 8) / 8); }

TextAlign HorizontalOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      return TextAlign::Left;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return TextAlign::Right;
    default:
      return TextAlign::Center;
  }
}

TextVAlign VerticalOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      return TextVAlign::Top;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return TextVAlign::Bottom;
    default:
      return TextVAlign::Middle;
  }
}

bool IsOne(float v) { return std::fabs(v - 1.0f) < 1e-4f; }

}  // namespace

void Text::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v.Field("text", text_);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment);
  v.Field("wrap", wrap);
  v.Field("bold", bold);
  v.Field("bestFit", bestFit);
}

TextStyle Text::StyleFor(float pixelSize, float wrapWidth, Color tint) const {
  TextStyle st;
  st.pixelSize = pixelSize;
  st.color = color_ * tint;
  st.align = HorizontalOf(alignment);
  st.valign = VerticalOf(alignment);
  st.bold = bold;
  st.wrapWidth = wrap ? std::max(1.0f, wrapWidth) : 0;
  return st;
}

void Text::Draw(UiDrawContext& ctx, const WidgetFrame& frame, Color tint) {
  if (text_.empty() || fontSize <= 0) return;
  Color c = color_ * tint;
  if (c.a <= 0) return;
  const Rect& local = frame.rect;
  float sx = std::fabs(frame.scale.x), sy = std::fabs(frame.scale.y);
  if (local.width <= 0 || local.height <= 0 || sx < 1e-4f || sy < 1e-4f) return;
  TextRenderer& tr = ctx.frame.text;
  const float f = ctx.scaleFactor;

  float units = fontSize;
  if (bestFit) {
    float wPx = local.width * f, hPx = local.height * f;
    if (fitText_ != text_ || fitFor_ != fontSize || fitW_ != wPx || fitH_ != hPx) {
      fitText_ = text_;
      fitFor_ = fontSize;
      fitW_ = wPx;
      fitH_ = hPx;
      fitSize_ = fontSize;
      for (float size = fontSize; size >= fontSize / 3; size *= 0.92f) {
        fitSize_ = size;
        Vec2 m = tr.Measure(text_, StyleFor(size * f, wPx, tint));
        if (m.y <= hPx + 0.5f && m.x <= wPx + 0.5f) break;
      }
    }
    units = fitSize_;
  }

  float base = units * f;  // pixels at scale 1
  if (IsOne(frame.scale.x) && IsOne(frame.scale.y)) {
    Vec2 topLeft = ctx.ToScreen(frame.ToCanvas({local.x, local.yMax()}));
    Rect box(topLeft.x, topLeft.y, local.width * f, local.height * f);
    tr.Draw(ctx.list, text_, box, StyleFor(base, box.width, tint));
    return;
  }

  float raster = QuantizeSize(base * sy);
  if (raster < kSmallestPixels) return;
  float k = raster / base;  // raster pixels per unscaled pixel
  Rect box(0, 0, local.width * f * k, local.height * f * k);
  static DrawList scratch;  // main thread only; reused to avoid allocations
  scratch.Clear();
  tr.Draw(scratch, text_, box, StyleFor(raster, box.width, tint));
  // Raster pixel (y down) -> widget-local canvas units -> canvas -> screen.
  float unitsPerRaster = 1.0f / (f * k);
  for (const DrawCommand& cmd : scratch.commands()) {
    DrawList::Reservation r = ctx.list.Reserve(cmd.vertexCount, cmd.indexCount, cmd.texture, cmd.blend);
    for (uint32_t i = 0; i < cmd.vertexCount; ++i) {
      DrawVertex v = scratch.vertices()[cmd.firstVertex + i];
      Vec2 p{local.x + v.position.x * unitsPerRaster, local.yMax() - v.position.y * unitsPerRaster};
      v.position = ctx.ToScreen(frame.ToCanvas(p));
      r.vertices[i] = v;
    }
    for (uint32_t j = 0; j < cmd.indexCount; ++j)
      r.indices[j] = scratch.indices()[cmd.firstIndex + j] + r.baseIndex;
  }
}

}  // namespace ink
