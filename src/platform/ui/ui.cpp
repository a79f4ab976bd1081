// UI system: widget collection in draw order, hit tests, pointer events, drags and the overlay.
#include "platform/ui/ui.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"

namespace ink {

namespace {

// Lays out the widgets of the enabled canvases into one list in drawing order; drawing walks it
// forwards and hit tests walk it backwards, so the pointer finds what is painted on top. Each
// frame AfterUpdate passes a pointer state to ProcessPointer, which remembers the press target,
// its button and the scroll view until the release and decides between a click and a drag. Drawing
// runs from a callback registered with the render system, and several entry points retry that
// registration because the render system may appear later or be replaced.
bool HasPointerHandler(const GameObject& o) {
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.component(i);
    if (!c->IsActiveAndEnabled()) continue;
    if (dynamic_cast<PointerDownHandler*>(c) || dynamic_cast<PointerUpHandler*>(c) ||
        dynamic_cast<Button*>(c))
      return true;
  }
  return false;
}

// Components of `o` implementing H that are active and enabled now, collected first because a
// handler may add or remove components.
template <class H>
std::vector<Ref<Component>> HandlersOf(const GameObject& o) {
  // Held as Refs so that callers can test each one again just before calling it: an earlier
  // handler in the list may have removed or disabled a later one.
  std::vector<Ref<Component>> out;
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.component(i);
    if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c)) out.emplace_back(c);
  }
  return out;
}

// The clip is tested apart from the widget's rectangle, so a cell scrolled partly out of view is
// hit only where it shows.
bool Contains(const UI::Entry& e, Vec2 p) {
  if (!e.screen.Contains(p)) return false;
  return !e.clipped || e.clip.Contains(p);
}

}  // namespace

UI::UI(Scene& scene) : scene_(scene) { EnsureOverlay(); }

// The overlay callback shares ownership of the flag, so it can still read it after this object is
// gone and then skips the draw.
UI::~UI() {
  // Leave the render system's overlay in place but inert: that system may already be gone.
  if (overlayAlive_) *overlayAlive_ = false;
}

UI& UI::Of(Scene& scene) {
  UI* ui = scene.GetSystem<UI>();
  if (!ui) ui = &scene.AddSystem<UI>(scene);
  ui->EnsureOverlay();  // a render system added since is drawn into from its next frame on
  return *ui;
}

Vec2 UI::screenSize() const {
  if (RenderSystem* rs = scene_.GetSystem<RenderSystem>())
    return {static_cast<float>(rs->screenWidth()), static_cast<float>(rs->screenHeight())};
  return fallbackScreen_;
}

std::vector<UI::Entry> UI::Collect(Vec2 screen) const {
  std::vector<Canvas*> canvases;
  for (Canvas* c : scene_.FindObjectsOfType<Canvas>())
    if (c->IsActiveAndEnabled()) canvases.push_back(c);
  // A stable sort keeps canvases of equal sortingOrder in the order they were found.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

  std::vector<Entry> out;
  for (Canvas* canvas : canvases) {
    float f = canvas->ScaleFactorFor(screen);
    auto toScreen = [&](const Rect& r) {
      // Flips y up to y down, so the rectangle's top edge becomes its screen y: with f 0.5 and a
      // screen 960 high, a rect at y 100 with height 200 has its top at 300 and lands at 960 - 150
      // = 810, 100 pixels high.
      return Rect(r.x * f, screen.y - r.yMax() * f, r.width * f, r.height * f);
    };

    struct Walker {
      std::vector<Entry>& out;
      const Canvas* canvas;
      decltype(toScreen)& toScreenRect;
      void Visit(GameObject& o, const WidgetFrame& frame, bool clipped, const Rect& clip) {
        Entry e{&o, frame, toScreenRect(frame.Visible()), clipped, clip, canvas};
        // Added before the children are visited, so children come later in the list and draw over
        // their parent.
        out.push_back(e);
        bool childClipped = clipped;
        Rect childClip = clip;
        if (auto* sv = o.GetComponent<ScrollView>(); sv && sv->enabled()) {
          // Only the descendants get the narrower clip; the view's own graphics keep the one it
          // was given. Nested views intersect, so an inner view can't show anything outside the
          // outer one.
          childClip = clipped ? Rect::Intersect(clip, e.screen) : e.screen;
          childClipped = true;
        }
        int index = 0;
        for (size_t i = 0; i < o.childCount(); ++i) {
          GameObject* c = o.child(i);
          if (!c->activeSelf() || c->IsDestroying()) continue;
          // Counted before the nested canvas test, so a child with its own canvas still uses up a
          // grid cell, in step with the count in ScrollView::ContentRect.
          int at = index++;
          if (auto* nested = c->GetComponent<Canvas>(); nested && nested->enabled())
            continue;  // its own root
          Visit(*c, layout::ChildFrame(frame, o, *c, at), childClipped, childClip);
        }
      }
    };
    Walker w{out, canvas, toScreen};
    w.Visit(*canvas->gameObject(), canvas->RootFrameFor(screen), false, Rect());
  }
  return out;
}

Graphic* UI::Raycast(Vec2 p) const {
  // Laid out anew on each query, so a hit test made after a handler moved or hid widgets sees the
  // new state.
  std::vector<Entry> entries = Collect(screenSize());
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!Contains(*it, p)) continue;
    // Last graphic of the object first: it is drawn on top.
    auto graphics = it->object->GetComponents<Graphic>();
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
      if ((*g)->raycastTarget && (*g)->IsActiveAndEnabled()) return *g;
  }
  return nullptr;
}

bool UI::IsPointerOverWidget(Vec2 screenPos) const { return Raycast(screenPos) != nullptr; }
bool UI::IsPointerOverWidget() const { return IsPointerOverWidget(pointerPosition()); }

Vec2 UI::pointerPosition() const {
  if (!source_)
    if (const Input* input = scene_.GetSystem<Input>()) return input->pointerPosition();
  return pointer_;
}

GameObject* UI::PressTarget(GameObject* hit) const {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (HasPointerHandler(*o)) return o;
    // Tested after the handler check, so the canvas object itself can take the press, but nothing
    // above it can.
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) break;
  }
  return nullptr;
}

// Starts at the hit object and climbs, so the innermost active view wins when views are nested.
ScrollView* UI::ScrollAncestor(GameObject* hit) const {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (auto* sv = o->GetComponent<ScrollView>(); sv && sv->IsActiveAndEnabled()) return sv;
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) break;
  }
  return nullptr;
}

float UI::ThresholdPixels(GameObject* near) const {
  Canvas* canvas = near ? layout::CanvasOf(*near) : nullptr;
  float f = canvas ? canvas->ScaleFactorFor(screenSize()) : 1.0f;
  return dragThresholdUnits * f;
}

float UI::UnitsPerPixelY(const ScrollView& view) const {
  WidgetFrame frame;
  Canvas* canvas = nullptr;
  if (!layout::FrameOf(*view.gameObject(), frame, &canvas)) return 0;
  // A canvas factor of 0.5 and an accumulated scale of 0.8 give 0.4 pixels per unit, so 2.5 units
  // per pixel. A view scaled to nothing returns 0: the drag then moves nothing instead of dividing
  // by zero.
  float pixelsPerUnit = canvas->ScaleFactorFor(screenSize()) * frame.scale.y;
  return std::fabs(pixelsPerUnit) > 1e-6f ? 1.0f / pixelsPerUnit : 0.0f;
}

// Press, movement and release are handled in that order within one call, since a quick tap can set
// both flags in the same frame and must still give down, up and click.
void UI::ProcessPointer(const PointerState& state) {
  pointer_ = state.position;
  const float dt = scene_.time().deltaTime;

  // The remembered press is cleared only after the up handlers have run, so pressedObject() still
  // names the target while they do.
  auto endPress = [&](bool sendUp) {
    GameObject* target = pressed_.get();
    if (Button* b = pressedButton_.get()) b->SetPressedLook(false);
    if (ScrollView* sv = scroll_.get(); sv && dragging_) sv->EndDrag();
    if (sendUp && target && target->activeInHierarchy()) {
      PointerEventData e{state.position, fingerId_, target};
      for (auto& h : HandlersOf<PointerUpHandler>(*target))
        if (Component* c = h.get(); c && c->IsActiveAndEnabled())
          dynamic_cast<PointerUpHandler*>(c)->OnPointerUp(e);
    }
    tracking_ = false;
    dragging_ = false;
    pressed_.Reset();
    pressedButton_.Reset();
    scroll_.Reset();
  };

  if (state.pressed) {
    if (tracking_) endPress(true);  // a release we never saw
    tracking_ = true;
    dragging_ = false;
    pressPos_ = lastPos_ = state.position;
    // Set after the earlier press was ended, so that press hears its release with its own finger
    // id.
    fingerId_ = state.fingerId;
    Graphic* hit = Raycast(state.position);
    GameObject* hitObject = hit ? hit->gameObject() : nullptr;
    GameObject* target = PressTarget(hitObject);
    pressed_.Reset(target);
    // Looked up even when nothing takes the press, so a plain image inside the view can start a
    // drag.
    scroll_.Reset(ScrollAncestor(hitObject));
    if (target) {
      Button* b = target->GetComponent<Button>();
      pressedButton_.Reset(b);
      if (b && b->IsActiveAndEnabled()) b->SetPressedLook(true);
      PointerEventData e{state.position, fingerId_, target};
      for (auto& h : HandlersOf<PointerDownHandler>(*target))
        if (Component* c = h.get(); c && c->IsActiveAndEnabled())
          dynamic_cast<PointerDownHandler*>(c)->OnPointerDown(e);
    }
  }

  if (tracking_ && (state.held || state.released)) {
    ScrollView* sv = scroll_.get();
    // The distance counts sideways movement too, so a horizontal swipe beyond the threshold also
    // becomes a drag and gives up the click.
    if (sv && !dragging_ && Vec2::Distance(state.position, pressPos_) > ThresholdPixels(sv->gameObject())) {
      dragging_ = true;
      lastPos_ = state.position;  // the content follows from here, without a jump
      sv->BeginDrag();
      if (Button* b = pressedButton_.get()) b->SetPressedLook(false);
    }
    float dy = state.position.y - lastPos_.y;
    // A release where the finger last was is not a frame of standing still: keep the fling speed.
    if (sv && dragging_ && (state.held || dy != 0)) {
      // At 2 units per pixel, a finger going from y 500 to 480 gives a dy of -20 and scrolls by 40
      // units.
      sv->DragBy(-dy * UnitsPerPixelY(*sv), dt);  // finger up (y decreasing) scrolls the content up
      lastPos_ = state.position;
    }
  }

  if (tracking_ && state.released) {
    // The target, the drag flag and the button are read first because endPress clears them.
    GameObject* target = pressed_.get();
    bool wasDrag = dragging_;
    Button* button = pressedButton_.get();
    endPress(true);
    if (!wasDrag && !state.cancelled && target && button && !target->IsDestroying()) {
      // The click needs the release to resolve to the same target, so sliding off the button and
      // letting go cancels it, while letting go over one of its children without a handler still
      // counts.
      Graphic* hit = Raycast(state.position);
      if (hit && PressTarget(hit->gameObject()) == target) button->Click();
    }
  }
}

void UI::EnsureOverlay() {
  RenderSystem* rs = scene_.GetSystem<RenderSystem>();
  // Repeated calls cost little: the overlay is added once for each render system seen.
  if (!rs || rs == overlayOwner_) return;
  if (!overlayAlive_) overlayAlive_ = std::make_shared<bool>(true);
  overlayId_ = rs->AddOverlay(
      [alive = overlayAlive_, this](DrawList& list, const RenderFrame& frame) {
        if (*alive) Draw(list, frame);
      },
      kOverlayOrder);
  overlayOwner_ = rs;
}

void UI::Draw(DrawList& list, const RenderFrame& frame) {
  // Buttons tint their target image.
  std::unordered_map<const Graphic*, Color> tints;
  // Gathered before drawing because a button's image may sit on another object, which may come
  // earlier in the list.
  for (Button* b : scene_.FindObjectsOfType<Button>())
    if (b->IsActiveAndEnabled())
      if (Image* img = b->graphic()) tints[img] = b->CurrentTint();

  Vec2 screen{static_cast<float>(frame.width), static_cast<float>(frame.height)};
  for (const Entry& e : Collect(screen)) {
    auto graphics = e.object->GetComponents<Graphic>();
    if (graphics.empty()) continue;
    UiDrawContext ctx{list, frame, e.canvas->ScaleFactorFor(screen), screen.y};
    if (e.clipped) {
      // Skipped before the push, so each clip pushed is matched by the pop below.
      if (e.clip.width <= 0 || e.clip.height <= 0) continue;
      list.PushClipRect(e.clip);
    }
    for (Graphic* g : graphics) {
      if (!g->IsActiveAndEnabled()) continue;
      auto t = tints.find(g);
      g->Draw(ctx, e.frame, t == tints.end() ? Color::White() : t->second);
    }
    if (e.clipped) list.PopClipRect();
  }
}

void UI::AfterUpdate(Scene& scene) {
  EnsureOverlay();
  if (source_) {
    // A supplied source replaces Input entirely, the wheel included.
    ProcessPointer(source_(scene));
  } else if (const Input* input = scene.GetSystem<Input>()) {
    ProcessPointer({input->GetPointerDown(), input->GetPointer(), input->GetPointerUp(),
                    input->pointerPosition(), input->fingerId()});
    // The wheel scrolls the scroll view under the pointer, as a drag of one notch would.
    if (input->wheel() != 0) {
      // A wheel value of 1 lowers the offset by 120, towards the top: 300 becomes 180.
      Graphic* hit = Raycast(input->pointerPosition());
      if (ScrollView* sv = ScrollAncestor(hit ? hit->gameObject() : nullptr))
        sv->SetScrollOffset(sv->scrollOffset() - input->wheel() * kWheelNotchUnits);
    }
  }
}

void UI::Animate(Scene& scene, float dt) {
  for (ScrollView* sv : scene.FindObjectsOfType<ScrollView>())
    if (sv->IsActiveAndEnabled()) sv->Glide(dt);
}

// Draws nothing itself; it only makes sure the overlay is registered.
void UI::Render(Scene&) { EnsureOverlay(); }

}  // namespace ink
