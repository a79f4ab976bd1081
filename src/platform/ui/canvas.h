// Canvas: the root of a widget tree. It maps canvas units (reference resolution 1080 x 1920) onto
// the window and is drawn, with everything under it, as an overlay after the world.
//
// Scaling. ShrinkToFit (the default) uses the smaller of width/1080 and height/1920, so the whole
// reference area is always visible: on a 9:16 screen it is exact, on a taller phone (9:19.5) the
// width matches and the canvas gains height (1080 x 2340 units), on a wide desktop window the
// height matches and the canvas gains width. Widgets anchored to the edges follow them; content
// anchored at the centre keeps its size. MatchWidth and MatchHeight scale by one axis only.
#pragma once
#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"

namespace ink {

struct WidgetFrame;

enum class CanvasScaleMode { ShrinkToFit, MatchWidth, MatchHeight };

class Canvas final : public Component {
  INK_COMPONENT(Canvas)
 public:
  // Template fields.
  Vec2 referenceResolution{1080, 1920};
  CanvasScaleMode scaleMode = CanvasScaleMode::ShrinkToFit;
  int sortingOrder = 0;  // canvases draw in ascending order; the last drawn is on top for hits

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;

  // Screen pixels per canvas unit for a screen of `screen` pixels, or for the current screen.
  float ScaleFactorFor(Vec2 screen) const;
  float scaleFactor() const;
  // The canvas size in canvas units (at least the reference resolution with ShrinkToFit).
  Vec2 size() const;
  // The current screen size in pixels (see UI::screenSize).
  Vec2 screenSize() const;

  Vec2 CanvasToScreen(Vec2 canvasPoint) const;
  Vec2 ScreenToCanvas(Vec2 screenPoint) const;
  Rect CanvasToScreen(const Rect& canvasRect) const;

  // The frame of the canvas' own rectangle: the whole screen (the current one, or `screen` pixels).
  WidgetFrame RootFrame() const;
  WidgetFrame RootFrameFor(Vec2 screen) const;
};

}  // namespace ink

INK_ENUM_NAMES(ink::CanvasScaleMode, "ShrinkToFit", "MatchWidth", "MatchHeight");
