// GridLayout: places its object's active children in rows of fixed-size cells, left to right and
// top to bottom (the level list). The children's own anchors and positions are ignored; their
// scale still applies about their pivot, so press feedback works on grid cells.
#pragma once
#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"

namespace ink {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  void Reflect(FieldVisitor& v) {
    v.Field("left", left);
    v.Field("right", right);
    v.Field("top", top);
    v.Field("bottom", bottom);
  }
};

enum class GridAlignment { UpperLeft, UpperCenter, UpperRight };

class GridLayout final : public Component {
  INK_COMPONENT(GridLayout)
 public:
  // Template fields, canvas units.
  Vec2 cellSize{200, 200};
  Vec2 spacing{0, 0};
  RectOffset padding;
  int columns = 0;                                            // 0: as many as fit the width (at least 1)
  GridAlignment childAlignment = GridAlignment::UpperCenter;  // where a narrower grid sits

  void Reflect(FieldVisitor& v) override;

  int ColumnsFor(float width) const;
  // Height the grid needs for `count` cells in a rectangle of `width`.
  float PreferredHeight(float width, int count) const;
  // The rectangle of cell `index` (0-based, row-major) inside `area` (y up, canvas units).
  Rect CellRect(const Rect& area, int index) const;
};

}  // namespace ink

INK_ENUM_NAMES(ink::GridAlignment, "UpperLeft", "UpperCenter", "UpperRight");
