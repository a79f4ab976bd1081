// ScrollView: a vertical scrolling viewport. Its object's rectangle is the viewport and clips
// everything under it (drawing and hits); `content` is a child whose vertical placement the view
// owns: its top follows the viewport's top plus the scroll offset and its height is the content's
// own (a GridLayout on it sizes it to its cells). Dragging anywhere inside, also from a button,
// scrolls; a drag cancels the click of the button it started on. Give the viewport an Image
// (transparent is fine) so that the space between cells can be dragged too.
#pragma once
#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ink {

class ScrollView final : public Component {
  INK_COMPONENT(ScrollView)
 public:
  // Template fields.
  Ref<GameObject> content;
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed left after one second of gliding

  void Reflect(FieldVisitor& v) override;

  // Canvas units the content is scrolled up by: 0 shows its top, maxScrollOffset() its bottom.
  float scrollOffset() const;
  void SetScrollOffset(float offset);  // clamped
  float maxScrollOffset() const;
  float contentHeight() const;
  float velocity() const { return velocity_; }  // canvas units per second, positive scrolls down
  bool dragging() const { return dragging_; }

  // Scrolls the least distance that shows the whole of `child` (a descendant of the content).
  void ScrollIntoView(const GameObject& child);

  // Driven by the UI system: a drag moved the finger up by `units` (canvas units of the viewport)
  // over `dt` seconds; the content follows the finger.
  void BeginDrag();
  void DragBy(float units, float dt);
  void EndDrag();
  // Inertia after a drag; called once per frame by the UI system.
  void Glide(float dt);

  // Layout: the content's rectangle inside the viewport rectangle `viewport` (same frame).
  Rect ContentRect(const Rect& viewport) const;

 private:
  float offset_ = 0;
  float velocity_ = 0;
  bool dragging_ = false;
};

}  // namespace ink
