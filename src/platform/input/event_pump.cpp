// EventPump on SDL: mouse (left button) and fingers to pointer events, window and app lifecycle
// to WindowEvents.
#include "platform/input/event_pump.h"

#include <SDL2/SDL.h>

#include "platform/input/input.h"
#include "platform/render/window.h"

namespace ink {

namespace {

// Drains the SDL queue, collecting window and app changes into one summary while pointer and wheel
// events go straight to Input's queue. The summary is shared by the events of one Poll: later
// focus and visibility changes overwrite earlier ones, while quit, resized and exposed stay set
// once raised. Without an Input, pointer events are still taken off the queue and dropped.
void Handle(const SDL_Event& e, Window& w, Input* input, WindowEvents& out) {
  float scale = w.pixelScale();
  // SDL reports the mouse in window units, which can be coarser than output pixels: at scale 2,
  // (100, 50) becomes (200, 100).
  auto mouseAt = [&](int x, int y) {
    return Vec2{static_cast<float>(x) * scale, static_cast<float>(y) * scale};
  };
  // SDL reports fingers as fractions of the window, so the size is the factor here and not the
  // scale: 0.5 across a width of 800 gives 400.
  auto fingerAt = [&](float x, float y) {
    return Vec2{x * static_cast<float>(w.width()), y * static_cast<float>(w.height())};
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      out.quit = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      out.visible = 0;
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      out.visible = 1;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.quit = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.focus = 0;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.focus = 1;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          out.visible = 0;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          out.visible = 1;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          out.resized = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          out.exposed = true;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL can also present touches as mouse events under this id; taking those would queue a tap
      // twice, once as a finger and once as the mouse.
      if (!input || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      input->Queue({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Press : PointerEvent::Kind::Release,
                    mouseAt(e.button.x, e.button.y)});
      break;
    case SDL_MOUSEWHEEL:
      // A flipped wheel reports y with the opposite sign, so it is negated to keep one meaning for
      // Input.
      if (input && e.wheel.which != SDL_TOUCH_MOUSEID)
        input->QueueWheel(float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      break;
    case SDL_MOUSEMOTION:
      if (!input || e.motion.which == SDL_TOUCH_MOUSEID) break;
      input->Queue({PointerEvent::Kind::Move, mouseAt(e.motion.x, e.motion.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (!input) break;
      PointerEvent p;
      p.kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Press
               : e.type == SDL_FINGERUP ? PointerEvent::Kind::Release
                                        : PointerEvent::Kind::Move;
      p.position = fingerAt(e.tfinger.x, e.tfinger.y);
      // Finger ids are per touch device; fold the device in so two devices never collide.
      p.device = static_cast<int64_t>(e.tfinger.fingerId) ^ (static_cast<int64_t>(e.tfinger.touchId) << 32);
      p.touch = true;
      input->Queue(p);
      break;
    }
    default:
      break;
  }
}

}  // namespace

WindowEvents EventPump::Poll(Window& window, Input* input, int waitMs) {
  WindowEvents out;
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) {
    any = true;
    Handle(e, window, input, out);
  }
  // Waits only if the first sweep found nothing, so pending events are not held up. Whatever
  // queued behind the waking event is handled in the same call.
  if (!any && waitMs > 0 && SDL_WaitEventTimeout(&e, waitMs)) {
    Handle(e, window, input, out);
    while (SDL_PollEvent(&e)) Handle(e, window, input, out);
  }
  return out;
}

}  // namespace ink
