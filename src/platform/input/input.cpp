// Input: one primary pointer out of mouse, touch and scripted events, one transition per frame.
#include "platform/input/input.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

namespace ink {

// Turns queued pointer events into the state the game polls. Scripted calls pass through Queue
// like the window's events, so the event filter sees them too, and the pointer stays as it is
// until ReadInput. The pointer belongs to the device that pressed first, known by its device
// number and touch flag together; further fingers are only listed in fingers_.
void Input::ScriptPress(Vec2 s) { Queue({PointerEvent::Kind::Press, s}); }
void Input::ScriptMove(Vec2 s) { Queue({PointerEvent::Kind::Move, s}); }
void Input::ScriptRelease(Vec2 s) { Queue({PointerEvent::Kind::Release, s}); }
void Input::ScriptRelease() { Queue({PointerEvent::Kind::Cancel, {}}); }
void Input::ScriptPressWorld(Vec2 w) { Queue({PointerEvent::Kind::Press, w, -1, false, true}); }
void Input::ScriptMoveWorld(Vec2 w) { Queue({PointerEvent::Kind::Move, w, -1, false, true}); }
void Input::ScriptReleaseWorld(Vec2 w) { Queue({PointerEvent::Kind::Release, w, -1, false, true}); }
// Carries the current owner so that ReadInput matches it to the holder even when that is a finger.
// The scripted release without a position names device -1 and cannot end a touch.
void Input::CancelPointer() { Queue({PointerEvent::Kind::Cancel, {}, owner_, ownerTouch_}); }

Vec2 Input::ToScreen(Scene& scene, const PointerEvent& e) const {
  if (!e.world) return e.position;
  Camera* cam = nullptr;
  if (RenderSystem* rs = scene.GetSystem<RenderSystem>()) cam = rs->activeCamera(scene);
  if (!cam) cam = scene.FindObjectOfType<Camera>();
  if (!cam) {
    Log::Error("input", "pointer at a world position but the scene has no camera; using (0, 0)");
    return {};
  }
  return cam->WorldToScreen(e.position);
}

// Gives the lowest id not in use: with 0 and 2 down, a new finger gets 1. A device already listed
// keeps its id.
int Input::AssignFinger(int64_t device) {
  for (const Finger& f : fingers_)
    if (f.device == device) return f.id;
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
  fingers_.push_back({device, id});
  return id;
}

void Input::DropFinger(int64_t device) {
  fingers_.erase(
      std::remove_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.device == device; }),
      fingers_.end());
}

void Input::ReadInput(Scene& scene) {
  down_ = up_ = false;
  wheel_ = std::exchange(pendingWheel_, 0.f);
  bool changed = false;  // one press or release per frame
  while (!queue_.empty()) {
    PointerEvent e = queue_.front();
    bool ownerEvent = held_ && e.device == owner_ && e.touch == ownerTouch_;
    switch (e.kind) {
      case PointerEvent::Kind::Press: {
        if (held_) {
          // Another finger: counted, but the pointer stays with the first one.
          if (e.touch && !ownerEvent) AssignFinger(e.device);
          queue_.pop_front();
          continue;
        }
        // Returns without popping, so this press is met again in the next call. Press, release and
        // press queued together therefore take three frames.
        if (changed) return;  // wait for the next frame
        position_ = ToScreen(scene, e);
        held_ = down_ = true;
        touch_ = e.touch;
        owner_ = e.device;
        ownerTouch_ = e.touch;
        fingerId_ = e.touch ? AssignFinger(e.device) : kMouseId;
        changed = true;
        break;
      }
      case PointerEvent::Kind::Move:
        // The mouse moves the pointer while up too; a touch only moves it while it owns it.
        if (ownerEvent || (!held_ && !e.touch)) position_ = ToScreen(scene, e);
        break;
      case PointerEvent::Kind::Release:
      case PointerEvent::Kind::Cancel: {
        if (!ownerEvent) {
          if (e.touch) DropFinger(e.device);
          break;
        }
        if (changed) return;
        // A Cancel has no meaningful position, so the pointer stays where it last was.
        if (e.kind == PointerEvent::Kind::Release) position_ = ToScreen(scene, e);
        held_ = false;
        up_ = true;
        if (ownerTouch_) DropFinger(owner_);
        changed = true;
        break;
      }
    }
    queue_.pop_front();
  }
}

}  // namespace ink
