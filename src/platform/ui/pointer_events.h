// Pointer events on widgets. Any component on a widget object may implement these; the UI system
// sends a press to the first object, from the widget hit upwards, that has a handler or a Button,
// and the release to that same object wherever the finger is by then.
#pragma once
#include "platform/core/math.h"

namespace ink {

class GameObject;

// What a handler is told (the raw input events are ink::PointerEvent in input/input.h).
struct PointerEventData {
  Vec2 position;                 // screen pixels, y down
  int fingerId = 0;              // as Input reports it: 0 for the first finger, -1 for the mouse
  GameObject* target = nullptr;  // the object receiving the event
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// The primary pointer for one frame, as Input reports it.
struct PointerState {
  bool pressed = false;   // went down this frame
  bool held = false;      // is down now
  bool released = false;  // went up this frame (pressed and released may both be set)
  Vec2 position;          // screen pixels, y down
  int fingerId = 0;
  bool cancelled = false;  // the release was not the finger's (focus lost): handlers hear it, no click
};

}  // namespace ink
