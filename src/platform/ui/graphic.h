// Graphic: the base of drawable widgets (Image, Text): a colour with alpha that tweens can read and
// write, and the raycast-target switch that decides whether the widget catches the pointer.
#pragma once
#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"

namespace ink {

class Canvas;
struct RenderFrame;
struct WidgetFrame;

// What a graphic draws with: the frame's list and facilities, and the canvas-to-pixel mapping.
struct UiDrawContext {
  DrawList& list;
  const RenderFrame& frame;
  float scaleFactor = 1;   // pixels per canvas unit
  float screenHeight = 0;  // pixels
  Vec2 ToScreen(Vec2 canvasPoint) const {
    return {canvasPoint.x * scaleFactor, screenHeight - canvasPoint.y * scaleFactor};
  }
};

class Graphic : public Component {
 public:
  // Template fields: "color" and "raycastTarget".
  bool raycastTarget = true;

  void Reflect(FieldVisitor& v) override;

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  // Draws the widget laid out in `frame`, with its colour multiplied by `tint` (a button's look).
  virtual void Draw(UiDrawContext& ctx, const WidgetFrame& frame, Color tint) = 0;

 protected:
  Color color_ = Color::White();
};

}  // namespace ink
