// RectTransform: where a widget sits inside its parent's rectangle (anchors, pivot, position and
// size in canvas units), and WidgetFrame, the computed result the drawing and hit tests use.
//
// Canvas units: the canvas' reference resolution (1080 x 1920) scaled to the window, x to the
// right, y UP, origin at the bottom-left of the canvas. Screen pixels: y down, origin top-left.
// A widget's anchoredPosition is its Transform's localPosition (x, y), so position tweens move
// widgets; its Transform's local scale scales it (and its children) about its pivot, and a scale of
// 0 hides it from drawing and hit tests. Rotation is not applied to widgets.
#pragma once
#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"

namespace ink {

class Canvas;
class GameObject;

// A laid-out widget. Local coordinates are canvas units in the widget's own frame (its scale and
// its parents' scales not yet applied); `offset` and `scale` map them onto the canvas.
struct WidgetFrame {
  Rect rect;          // x, y = bottom-left corner, canvas units, y up
  Vec2 offset{0, 0};  // canvas point = offset + scale * local point (per axis)
  Vec2 scale{1, 1};

  Vec2 ToCanvas(Vec2 local) const { return {offset.x + scale.x * local.x, offset.y + scale.y * local.y}; }
  // The rectangle on the canvas after every scale (normalised if a scale is negative).
  Rect Visible() const;
};

class RectTransform final : public Component {
  INK_COMPONENT(RectTransform)
 public:
  // Template fields. anchorMin/anchorMax are fractions (0..1) of the parent's rectangle; pivot is a
  // fraction of this rectangle; sizeDelta is the size (canvas units) beyond the anchors' span.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  // "anchoredPosition" is reflected too; it lives in the Transform (see the file comment).

  void Reflect(FieldVisitor& v) override;

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Anchors at one point of the parent with this size and position (the common fixed-size case).
  void Place(Vec2 anchor, Vec2 size, Vec2 position = {0, 0}, Vec2 pivotAt = {0.5f, 0.5f});
  // Fills the parent, inset by `insetMin` (left, bottom) and `insetMax` (right, top).
  void Stretch(Vec2 insetMin = {0, 0}, Vec2 insetMax = {0, 0});

  // The widget's rectangle in its own frame (before scales), canvas units.
  Rect rect() const;
  // Its rectangle on the canvas after its own and its parents' scales, canvas units (y up).
  Rect canvasRect() const;
  // The same in screen pixels (y down).
  Rect screenRect() const;
  // The whole computed frame; see WidgetFrame.
  WidgetFrame frame() const;

  // The rectangle of this widget inside a parent rectangle (both in the same frame), from the
  // anchors, pivot, anchoredPosition and sizeDelta. Exposed for layout code and tests.
  Rect RectIn(const Rect& parent) const;

 private:
  Vec2 detachedPosition_{};  // used only while the component has no object yet
};

}  // namespace ink
