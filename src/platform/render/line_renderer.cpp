// LineRenderer: positions mapped to the screen, widths and colours interpolated by the share of
// the length travelled, then stroked by the draw list.
#include "platform/render/line_renderer.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Turns a list of points into one stroke per draw. Draw asks ScreenStroke for the points in pixels
// and hands them to the draw list with the corner, cap and loop settings. ScreenStroke works
// everything out afresh from the fields on each call, so changed positions, widths or colours show
// on the next draw without any notification.
INK_REGISTER_COMPONENT(LineRenderer);

void LineRenderer::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v.Field("positions", positions);
  v.Field("useWorldSpace", useWorldSpace);
  v.Field("loop", loop);
  v.Field("startWidth", startWidth);
  v.Field("endWidth", endWidth);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
  v.Field("numCornerVertices", numCornerVertices);
  v.Field("numCapVertices", numCapVertices);
}

// A negative count becomes 0. The fill is picked first because an empty list has no back() to
// copy. Growing 2 points to 4 repeats the last one twice, which adds no length to the line.
void LineRenderer::SetPositionCount(int count) {
  count = std::max(count, 0);
  Vec3 fill = positions.empty() ? Vec3{} : positions.back();
  positions.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("render", "LineRenderer.SetPosition(", index, ") outside 0..", positionCount() - 1, " on '",
               gameObject() ? gameObject()->name() : std::string("?"), "'");
    return;
  }
  positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions[static_cast<size_t>(index)];
}

std::vector<StrokePoint> LineRenderer::ScreenStroke(DrawContext& ctx) {
  std::vector<StrokePoint> out;
  if (positions.empty()) return out;
  Mat4 m;
  if (!useWorldSpace) m = ctx.DrawMatrix(*gameObject());
  std::vector<Vec3> world(positions.size());
  for (size_t i = 0; i < positions.size(); ++i)
    world[i] = useWorldSpace ? positions[i] : m.MultiplyPoint(positions[i]);
  // Share of the length travelled at each point (by index when the line has no length).
  std::vector<float> along(world.size(), 0.0f);
  float total = 0;
  for (size_t i = 1; i < world.size(); ++i) {
    total += (world[i].xy() - world[i - 1].xy()).Length();
    along[i] = total;
  }
  // A closed line also counts the way back to its start. A unit square has total 4 while its last
  // point lies at 3, so that point gets t = 0.75 and the end width and colour are not reached.
  if (loop && world.size() > 2) total += (world.front().xy() - world.back().xy()).Length();
  out.resize(world.size());
  for (size_t i = 0; i < world.size(); ++i) {
    float t = total > 1e-9f
                  ? along[i] / total
                  : (world.size() > 1 ? static_cast<float>(i) / static_cast<float>(world.size() - 1) : 0.0f);
    out[i].position = ctx.ToScreen(world[i]);
    // Interpolated in world units, kept from going negative, then scaled to pixels.
    out[i].width = std::max(math::Lerp(startWidth, endWidth, t), 0.0f) * ctx.pixelsPerUnit;
    out[i].color = Color::Lerp(startColor, endColor, t);
  }
  return out;
}

void LineRenderer::Draw(DrawContext& ctx) {
  std::vector<StrokePoint> stroke = ScreenStroke(ctx);
  if (stroke.empty()) return;
  ctx.list.AddStroke(stroke, numCornerVertices, numCapVertices, loop);
}

}  // namespace ink
