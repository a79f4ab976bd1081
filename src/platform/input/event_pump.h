// EventPump: reads the SDL event queue once per frame, feeds mouse and finger events to Input
// (in real pixels of the window's output) and reports what happened to the window and the app.
#pragma once

namespace ink {

class Input;
class Window;

struct WindowEvents {
  bool quit = false;  // window closed or the app asked to quit
  int focus = -1;     // 0 focus lost, 1 focus gained, -1 no change (the last event counts)
  int visible = -1;   // 0 minimised, hidden or sent to the background, 1 back, -1 no change
  bool resized = false;
  bool exposed = false;  // needs redrawing
};

class EventPump {
 public:
  // Handles every pending event; when `waitMs` > 0 and none is pending, waits up to that long
  // for one (used while paused). `input` may be null.
  static WindowEvents Poll(Window& window, Input* input, int waitMs = 0);
};

}  // namespace ink
