// RectTransform and the layout walk from a canvas down to a widget.
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"

namespace ink {

// Turns anchors, pivot, size and position into rectangles, and chains those rectangles from a
// canvas down to a widget. FrameOf climbs the parents to the nearest enabled canvas, then calls
// ChildFrame once per level on the way back down; frame(), canvasRect() and screenRect() are views
// of that result. Nothing is cached, so a query walks the tree again and sees its current state.
// Once the component has an object its position lives in the Transform, so code here reads it
// through anchoredPosition().
INK_REGISTER_COMPONENT(RectTransform);

Rect WidgetFrame::Visible() const {
  Vec2 a = ToCanvas({rect.x, rect.y});
  Vec2 b = ToCanvas({rect.xMax(), rect.yMax()});
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void RectTransform::Reflect(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("sizeDelta", sizeDelta);
  Vec2 p = anchoredPosition();
  v.Field("anchoredPosition", p);
  // Written back only when the visitor changed it, so a visitor that merely reads does not touch
  // the Transform.
  if (!(p == anchoredPosition())) SetAnchoredPosition(p);
}

Vec2 RectTransform::anchoredPosition() const {
  return gameObject() ? transform().localPosition().xy() : detachedPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  if (!gameObject()) {
    detachedPosition_ = p;
    return;
  }
  // Layout owns x and y only; z is read first and put back unchanged.
  Vec3 local = transform().localPosition();
  transform().SetLocalPosition({p.x, p.y, local.z});
}

void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivotAt) {
  anchorMin = anchorMax = anchor;
  sizeDelta = size;
  pivot = pivotAt;
  SetAnchoredPosition(position);
}

void RectTransform::Stretch(Vec2 insetMin, Vec2 insetMax) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // With anchors at the parent's corners the span is the parent's size, so a negative sizeDelta
  // takes off both insets, and the centre moves by half their difference. Insets of 10 left and 30
  // right in a width of 100 give size 60 at position -10, which runs from 10 to 70.
  sizeDelta = {-(insetMin.x + insetMax.x), -(insetMin.y + insetMax.y)};
  SetAnchoredPosition({(insetMin.x - insetMax.x) * 0.5f, (insetMin.y - insetMax.y) * 0.5f});
}

Rect RectTransform::RectIn(const Rect& parent) const {
  Vec2 size{parent.width, parent.height};
  Vec2 lo{parent.x + anchorMin.x * size.x, parent.y + anchorMin.y * size.y};
  Vec2 hi{parent.x + anchorMax.x * size.x, parent.y + anchorMax.y * size.y};
  Vec2 span = hi - lo;
  // A sizeDelta more negative than the span stops at size 0 instead of turning the rectangle
  // inside out.
  Vec2 own{std::max(0.0f, span.x + sizeDelta.x), std::max(0.0f, span.y + sizeDelta.y)};
  // The pivot is used twice: as the point of the anchors' span that the position is measured from,
  // and as the point of this rectangle that lands there.
  Vec2 ref = Vec2{lo.x + span.x * pivot.x, lo.y + span.y * pivot.y} + anchoredPosition();
  return Rect(ref.x - own.x * pivot.x, ref.y - own.y * pivot.y, own.x, own.y);
}

WidgetFrame RectTransform::frame() const {
  WidgetFrame f;
  if (!layout::FrameOf(*gameObject(), f)) {
    // Not on a canvas: laid out against an empty parent at the origin.
    f.rect = RectIn(Rect());
  }
  return f;
}

Rect RectTransform::rect() const { return frame().rect; }
Rect RectTransform::canvasRect() const { return frame().Visible(); }

Rect RectTransform::screenRect() const {
  WidgetFrame f;
  Canvas* canvas = nullptr;
  // Without a canvas there is no mapping to pixels, so the result is an empty rectangle, whereas
  // frame() falls back to an empty parent.
  if (!layout::FrameOf(*gameObject(), f, &canvas)) return Rect();
  return canvas->CanvasToScreen(f.Visible());
}

namespace layout {

namespace {

Vec2 PivotOf(const GameObject& o) {
  if (auto* rt = o.GetComponent<RectTransform>()) return rt->pivot;
  return {0.5f, 0.5f};
}

}  // namespace

WidgetFrame ChildFrame(const WidgetFrame& parentFrame, const GameObject& parent, const GameObject& child,
                       int activeIndex) {
  const Rect& area = parentFrame.rect;
  Rect local;
  auto* grid = parent.GetComponent<GridLayout>();
  auto* rt = child.GetComponent<RectTransform>();
  // An enabled grid overrides the child's own anchors and position. An inactive child has index -1
  // and no cell, so it falls through to its own placement.
  if (grid && grid->enabled() && activeIndex >= 0) {
    local = grid->CellRect(area, activeIndex);
  } else if (rt) {
    local = rt->RectIn(area);
  } else {
    Vec3 p = child.transform().localPosition();
    local = Rect(area.x + p.x, area.y + p.y, area.width, area.height);
  }
  // Tested last, so the view's placement of its content wins over the branches above; its other
  // children keep theirs.
  if (auto* scroll = parent.GetComponent<ScrollView>();
      scroll && scroll->enabled() && scroll->content.get() == &child) {
    local = scroll->ContentRect(area);
  }

  Vec2 pv = PivotOf(child);
  Vec2 p{local.x + local.width * pv.x, local.y + local.height * pv.y};
  Vec3 s3 = child.transform().localScale();
  Vec2 s{s3.x, s3.y};
  WidgetFrame f;
  f.rect = local;
  f.scale = {parentFrame.scale.x * s.x, parentFrame.scale.y * s.y};
  // Scaling by s about pivot p moves a point x to p + s * (x - p), an offset of p - s * p, which
  // the parent's scale and offset then carry onto the canvas. With p = 100, s = 0.5 and an
  // unscaled parent the offset is 50: point 100 stays put and point 0 goes to 50.
  f.offset = {parentFrame.offset.x + parentFrame.scale.x * (p.x - s.x * p.x),
              parentFrame.offset.y + parentFrame.scale.y * (p.y - s.y * p.y)};
  return f;
}

int ActiveIndex(const GameObject& parent, const GameObject& child) {
  int index = 0;
  for (size_t i = 0; i < parent.childCount(); ++i) {
    const GameObject* c = parent.child(i);
    if (c == &child) return c->activeSelf() ? index : -1;
    // Inactive and dying siblings take no slot. UI::Collect and ScrollView::ContentRect count by
    // the same rule, and must keep doing so for cells, hits and content height to agree.
    if (c->activeSelf() && !c->IsDestroying()) ++index;
  }
  return -1;
}

Canvas* CanvasOf(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

bool FrameOf(const GameObject& object, WidgetFrame& out, Canvas** canvasOut) {
  std::vector<const GameObject*> chain;
  Canvas* canvas = nullptr;
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) {
      canvas = c;
      break;
    }
    // Deepest object first, without the canvas object itself; asking for the canvas object leaves
    // the chain empty and returns the root frame.
    chain.push_back(o);
  }
  if (!canvas) return false;
  WidgetFrame f = canvas->RootFrame();
  const GameObject* parent = canvas->gameObject();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    f = ChildFrame(f, *parent, **it, ActiveIndex(*parent, **it));
    parent = *it;
  }
  out = f;
  if (canvasOut) *canvasOut = canvas;
  return true;
}

}  // namespace layout
}  // namespace ink
