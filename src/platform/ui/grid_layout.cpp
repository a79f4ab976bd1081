// GridLayout cell arithmetic.
#include "platform/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"

namespace ink {

// Computes grid geometry from the fields alone, without touching the children. ColumnsFor decides
// the column count for both the height and the cell positions, so the two agree when given the
// same width.
INK_REGISTER_COMPONENT(GridLayout);

void GridLayout::Reflect(FieldVisitor& v) {
  v.Field("cellSize", cellSize);
  v.Field("spacing", spacing);
  v.Field("padding", padding);
  v.Field("columns", columns);
  v.Field("childAlignment", childAlignment);
}

int GridLayout::ColumnsFor(float width) const {
  if (columns > 0) return columns;
  float inner = width - padding.left - padding.right;
  float step = cellSize.x + spacing.x;
  if (step <= 0) return 1;
  // The last column needs no spacing after it, so one is added before dividing: inner 620, cell
  // 200, spacing 10 gives 630 / 210 = 3. The small bias stops rounding error from losing a column.
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / step + 1e-4f)));
}

float GridLayout::PreferredHeight(float width, int count) const {
  int cols = ColumnsFor(width);
  // Rounds up: 7 cells in 3 columns take 3 rows.
  int rows = count > 0 ? (count + cols - 1) / cols : 0;
  return padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

Rect GridLayout::CellRect(const Rect& area, int index) const {
  int cols = ColumnsFor(area.width);
  int row = index / cols, col = index % cols;
  float gridWidth = cols * cellSize.x + (cols - 1) * spacing.x;
  // Negative when fixed columns exceed the area; centring then overflows both sides equally.
  float free = area.width - padding.left - padding.right - gridWidth;
  float left = area.x + padding.left;
  if (childAlignment == GridAlignment::UpperCenter)
    left += free * 0.5f;
  else if (childAlignment == GridAlignment::UpperRight)
    left += free;
  float top = area.yMax() - padding.top - row * (cellSize.y + spacing.y);
  return Rect(left + col * (cellSize.x + spacing.x), top - cellSize.y, cellSize.x, cellSize.y);
}

}  // namespace ink
