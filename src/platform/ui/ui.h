// UI: the scene's user-interface system. It lays out and draws every Canvas as an overlay after the
// world, finds the topmost widget under the pointer, and turns the primary pointer into press,
// release and click events and scroll drags.
//
// Frame order: pointer events are handled in AfterUpdate (after every component's Update, before
// LateUpdate, where the line drawer asks IsPointerOverWidget), scroll inertia in Animate, drawing
// in the render system's overlay pass.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/scene/scene.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace ink {

class Button;
class Canvas;
class Graphic;
class RenderSystem;
class ScrollView;
struct RenderFrame;

class UI final : public System {
 public:
  explicit UI(Scene& scene);
  ~UI() override;

  // The scene's UI system, added on first use.
  static UI& Of(Scene& scene);

  // Draw order of the canvases among the render system's overlays (adverts draw above).
  static constexpr int kOverlayOrder = 100;

  // Screen size in pixels: the render system's when there is one, else the size set here
  // (1080 x 1920 until set). Pointer positions are in the same pixels.
  Vec2 screenSize() const;
  void SetScreenSize(Vec2 pixels) { fallbackScreen_ = pixels; }

  // True when a raycast-target widget is under the point (screen pixels) or the primary pointer.
  bool IsPointerOverWidget(Vec2 screenPos) const;
  bool IsPointerOverWidget() const;
  // The topmost raycast-target graphic under the point, or nullptr.
  Graphic* Raycast(Vec2 screenPos) const;
  // Canvas units one mouse-wheel notch scrolls a scroll view by.
  static constexpr float kWheelNotchUnits = 120;

  // Where the pointer comes from each frame. By default the Input system's primary pointer (none
  // when the scene has no Input); tests and tools may supply their own.
  using PointerSource = std::function<PointerState(Scene&)>;
  void SetPointerSource(PointerSource source) { source_ = std::move(source); }
  // Handles one frame of pointer state (called from AfterUpdate with the source's state).
  void ProcessPointer(const PointerState& state);
  // The primary pointer's position: Input's when it is the source, else the last one handled.
  Vec2 pointerPosition() const;
  // The object that got the current press, while the pointer is down.
  GameObject* pressedObject() const { return pressed_.get(); }
  bool dragging() const { return dragging_; }

  // Screen pixels the finger must move before a press on a scroll view becomes a drag, per
  // canvas unit of scale (20 units: about 10 pixels on a 540-wide window).
  float dragThresholdUnits = 20;

  // Builds the draw commands of every canvas, lowest sortingOrder first.
  void Draw(DrawList& list, const RenderFrame& frame);

  void AfterUpdate(Scene& scene) override;
  void Animate(Scene& scene, float dt) override;
  void Render(Scene& scene) override;

  // One widget as laid out this moment, in draw order. For hit tests, drawing and debugging.
  struct Entry {
    GameObject* object;
    WidgetFrame frame;
    Rect screen;  // visible rectangle in pixels, clipped
    bool clipped;
    Rect clip;  // pixels, when clipped
    const Canvas* canvas;
  };
  // Every active widget object under enabled canvases, parents before children, laid out for a
  // screen of `screen` pixels.
  std::vector<Entry> Collect(Vec2 screen) const;

 private:
  void EnsureOverlay();
  GameObject* PressTarget(GameObject* hit) const;
  ScrollView* ScrollAncestor(GameObject* hit) const;
  float ThresholdPixels(GameObject* near) const;
  float UnitsPerPixelY(const ScrollView& view) const;

  Scene& scene_;
  Vec2 fallbackScreen_{1080, 1920};
  PointerSource source_;
  int overlayId_ = 0;
  const RenderSystem* overlayOwner_ = nullptr;  // the render system the overlay was added to
  std::shared_ptr<bool> overlayAlive_;          // cleared when this system goes; the overlay checks it
  Vec2 pointer_{};
  Vec2 pressPos_{};
  Vec2 lastPos_{};
  int fingerId_ = 0;
  bool tracking_ = false;
  bool dragging_ = false;
  Ref<GameObject> pressed_;
  Ref<Button> pressedButton_;
  Ref<ScrollView> scroll_;
};

}  // namespace ink
