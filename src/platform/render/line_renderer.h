// LineRenderer: a thick polyline through `positions` (world space, or the object's own space),
// its width and colour running from the start values to the end values along its length, with
// round joins and caps of numCornerVertices / numCapVertices extra vertices. Drawn as triangles.
#pragma once
#include <vector>

#include "platform/render/renderer.h"

namespace ink {

class LineRenderer : public Renderer {
  INK_COMPONENT(LineRenderer)
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;  // false: positions are in the object's space and move with it
  bool loop = false;          // joins the last position back to the first
  float startWidth = 0.1f;    // world units
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  int numCornerVertices = 5;
  int numCapVertices = 5;

  void Reflect(FieldVisitor& v) override;
  void Draw(DrawContext& ctx) override;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Grows with copies of the last position (or the origin), or drops from the end.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (logged) and read as the origin.
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& list) { positions = list; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
  }

  // The stroke in screen pixels as it would be drawn: one point per position with its width and
  // colour. For tests and tools.
  std::vector<StrokePoint> ScreenStroke(DrawContext& ctx);
};

}  // namespace ink
