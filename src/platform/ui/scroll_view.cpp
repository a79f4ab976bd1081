// ScrollView: offset clamping, drag following and inertia.
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/layout.h"

namespace ink {

// Turns one stored offset into a content rectangle whose top lies that far above the viewport's
// top. The offset is clamped again on each read, because the content or the viewport may have
// changed size since it was set. A drag runs BeginDrag, DragBy and EndDrag, and the speed that
// DragBy leaves behind is what Glide spends afterwards.
INK_REGISTER_COMPONENT(ScrollView);

namespace {
// Below this speed (canvas units per second) gliding stops.
constexpr float kStopSpeed = 1.0f;
}  // namespace

void ScrollView::Reflect(FieldVisitor& v) {
  v.Field("content", content);
  v.Field("inertia", inertia);
  v.Field("decelerationRate", decelerationRate);
}

Rect ScrollView::ContentRect(const Rect& viewport) const {
  GameObject* c = content.get();
  if (!c) return viewport;
  Rect r = viewport;
  if (auto* rt = c->GetComponent<RectTransform>()) r = rt->RectIn(viewport);
  float height = r.height;
  if (auto* grid = c->GetComponent<GridLayout>(); grid && grid->enabled()) {
    // Skips the same children that the UI's layout walk skips, so the height covers exactly the
    // cells that get placed.
    int count = 0;
    for (size_t i = 0; i < c->childCount(); ++i)
      if (c->child(i)->activeSelf() && !c->child(i)->IsDestroying()) ++count;
    height = grid->PreferredHeight(r.width, count);
  }
  // With a viewport from y 0 to 800, content 2000 high and an offset of 300, the limit is 1200,
  // the top lands at 1100 and the bottom at -900. Content shorter than the viewport has a limit of
  // 0 and stays pinned to the top.
  float maxOffset = std::max(0.0f, height - viewport.height);
  float offset = math::Clamp(offset_, 0.0f, maxOffset);
  float top = viewport.yMax() + offset;
  return Rect(r.x, top - height, r.width, height);
}

float ScrollView::contentHeight() const {
  WidgetFrame f;
  Rect viewport = layout::FrameOf(*gameObject(), f) ? f.rect : Rect();
  return ContentRect(viewport).height;
}

float ScrollView::maxScrollOffset() const {
  WidgetFrame f;
  Rect viewport = layout::FrameOf(*gameObject(), f) ? f.rect : Rect();
  return std::max(0.0f, ContentRect(viewport).height - viewport.height);
}

float ScrollView::scrollOffset() const { return math::Clamp(offset_, 0.0f, maxScrollOffset()); }

void ScrollView::SetScrollOffset(float offset) {
  offset_ = math::Clamp(math::IsFinite(offset) ? offset : 0.0f, 0.0f, maxScrollOffset());
}

void ScrollView::ScrollIntoView(const GameObject& child) {
  WidgetFrame viewFrame, childFrame;
  if (!layout::FrameOf(*gameObject(), viewFrame) || !layout::FrameOf(child, childFrame)) return;
  // Compare in canvas units: both frames map onto the same canvas.
  Rect view = viewFrame.Visible(), item = childFrame.Visible();
  // Offsets are in the viewport's own units, so canvas distances are divided by its scale: at
  // scale 0.5, an item 30 canvas units too low needs 60 more offset.
  float unitsPerCanvas = viewFrame.scale.y != 0 ? 1.0f / viewFrame.scale.y : 1.0f;
  if (item.yMax() > view.yMax())
    SetScrollOffset(scrollOffset() - (item.yMax() - view.yMax()) * unitsPerCanvas);
  else if (item.y < view.y)
    SetScrollOffset(scrollOffset() + (view.y - item.y) * unitsPerCanvas);
}

void ScrollView::BeginDrag() {
  offset_ = scrollOffset();
  dragging_ = true;
  // Catching gliding content stops it; DragBy builds the speed up again from zero.
  velocity_ = 0;
}

void ScrollView::DragBy(float units, float dt) {
  float before = scrollOffset();
  SetScrollOffset(before + units);
  // Measured after clamping, so pulling against an edge counts as no movement and lets the speed
  // die down.
  float moved = scrollOffset() - before;
  if (dt > 0) {
    // Smoothed like common scroll views, so the release speed is not one frame's jitter.
    float now = moved / dt;
    // A frame of 0.05 s moves the speed halfway to the new reading; from 0.1 s upwards the reading
    // replaces it.
    velocity_ = math::Lerp(velocity_, now, std::min(1.0f, dt * 10));
  }
}

void ScrollView::EndDrag() {
  dragging_ = false;
  if (!inertia) velocity_ = 0;
}

void ScrollView::Glide(float dt) {
  if (dragging_ || velocity_ == 0 || dt <= 0) return;
  float before = scrollOffset();
  SetScrollOffset(before + velocity_ * dt);
  float after = scrollOffset();
  // Raising the rate to dt makes the decay independent of frame rate: two steps of half a second
  // slow it as much as one full second.
  velocity_ *= std::pow(math::Clamp01(decelerationRate), dt);
  // An edge stops the glide.
  if (std::fabs(velocity_) < kStopSpeed || after == before) velocity_ = 0;
}

}  // namespace ink
