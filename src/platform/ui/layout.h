// Widget layout: the frame of a child inside its parent's frame, and of any object under a canvas.
// Objects without a RectTransform fill their parent (offset by their local position), so plain
// grouping objects need none. Parents with a GridLayout or a ScrollView place their children.
#pragma once
#include "platform/ui/rect_transform.h"

namespace ink {

class Canvas;
class GameObject;

namespace layout {

// The frame of `child` (a child of `parent`, laid out in `parentFrame`). `activeIndex` is the
// child's position among the parent's active children; grids place cells by it.
WidgetFrame ChildFrame(const WidgetFrame& parentFrame, const GameObject& parent, const GameObject& child,
                       int activeIndex);

// Position of `child` among `parent`'s active children (-1 when inactive).
int ActiveIndex(const GameObject& parent, const GameObject& child);

// The canvas an object is drawn on: the nearest enabled Canvas on it or above it.
Canvas* CanvasOf(const GameObject& object);

// The frame of any object on a canvas, walking up to it. False when there is no canvas above.
bool FrameOf(const GameObject& object, WidgetFrame& out, Canvas** canvas = nullptr);

}  // namespace layout
}  // namespace ink
