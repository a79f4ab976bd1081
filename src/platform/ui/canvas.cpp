// Canvas scaling and the canvas-to-screen mapping.
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"

namespace ink {

// Converts between canvas units, with y up from the bottom edge, and screen pixels, with y down
// from the top. Each conversion reads the screen size and derives its factor through
// ScaleFactorFor. Nothing is cached here, so changed fields count from the next call.
INK_REGISTER_COMPONENT(Canvas);

void Canvas::Reflect(FieldVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("scaleMode", scaleMode);
  v.Field("sortingOrder", sortingOrder);
}

void Canvas::OnEnable() { UI::Of(scene()); }

float Canvas::ScaleFactorFor(Vec2 screen) const {
  // Reference sides under 1 count as 1, which avoids dividing by zero.
  float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
  float sw = screen.x / rw, sh = screen.y / rh;
  float f = 1;
  switch (scaleMode) {
    case CanvasScaleMode::ShrinkToFit:
      // With a 1080 x 1920 reference, a 540 x 1200 screen gives min(0.5, 0.625) = 0.5, so size()
      // is 1080 x 2400.
      f = std::min(sw, sh);
      break;
    case CanvasScaleMode::MatchWidth:
      f = sw;
      break;
    case CanvasScaleMode::MatchHeight:
      f = sh;
      break;
  }
  // A zero-sized screen would give 0; this floor keeps the divisions by the factor finite.
  return f > 1e-6f ? f : 1e-6f;
}

Vec2 Canvas::screenSize() const { return UI::Of(scene()).screenSize(); }
float Canvas::scaleFactor() const { return ScaleFactorFor(screenSize()); }

Vec2 Canvas::size() const {
  Vec2 screen = screenSize();
  float f = ScaleFactorFor(screen);
  return {screen.x / f, screen.y / f};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  Vec2 screen = screenSize();
  float f = ScaleFactorFor(screen);
  return {p.x * f, screen.y - p.y * f};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
  Vec2 screen = screenSize();
  float f = ScaleFactorFor(screen);
  return {p.x / f, (screen.y - p.y) / f};
}

Rect Canvas::CanvasToScreen(const Rect& r) const {
  Vec2 screen = screenSize();
  float f = ScaleFactorFor(screen);
  // The flip makes the canvas top edge the screen y: at factor 0.5 and height 1200, yMax 300 maps
  // to 1050.
  return Rect(r.x * f, screen.y - r.yMax() * f, r.width * f, r.height * f);
}

WidgetFrame Canvas::RootFrame() const { return RootFrameFor(screenSize()); }

WidgetFrame Canvas::RootFrameFor(Vec2 screen) const {
  float f = ScaleFactorFor(screen);
  WidgetFrame frame;
  frame.rect = Rect(0, 0, screen.x / f, screen.y / f);
  return frame;
}

}  // namespace ink
