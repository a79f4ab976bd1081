// Frame loop drivers for the desktop and the browser.
#include "platform/time/frame_loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ink {

#ifndef __EMSCRIPTEN__

bool FramesPacedByHost() { return false; }

int IdleEventWaitMs() { return 100; }

void RunFrameLoop(std::function<bool()> frame) {
  while (frame()) {
  }
}

#else

bool FramesPacedByHost() { return true; }

int IdleEventWaitMs() { return 0; }

namespace {

struct WebLoop {
  std::function<bool()> frame;
  bool first = true;
};

void WebFrame(void* arg) {
  auto* loop = static_cast<WebLoop*>(arg);
  double start = emscripten_get_now();
  bool more = loop->frame();
  double ms = emscripten_get_now() - start;
  // The page keeps the first-frame time and a window of frame times for its display and tests.
  EM_ASM(
      {
        if (Module.inkOnFrame) Module.inkOnFrame($0, $1);
      },
      ms, loop->first ? 1 : 0);
  loop->first = false;
  if (!more) {
    emscripten_cancel_main_loop();
    delete loop;
  }
}

}  // namespace

void RunFrameLoop(std::function<bool()> frame) {
  auto* loop = new WebLoop{std::move(frame)};
  // 0: the browser's animation frames. true: the caller does not continue (its stack is given up,
  // which is why the loop's state must be elsewhere).
  emscripten_set_main_loop_arg(&WebFrame, loop, 0, true);
}

#endif

}  // namespace ink
