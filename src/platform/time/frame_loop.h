// The frame loop driver: on the desktop a plain loop (each frame paces itself); in the browser the
// page's animation frames (emscripten_set_main_loop), since a page must return to the browser
// between frames.
#pragma once
#include <functional>

namespace ink {

// True where the driver paces the frames (the browser's animation frames): a frame must then not
// sleep to pace itself.
bool FramesPacedByHost();

// How long an idle (paused) frame may block waiting for events: the desktop sleeps in the event
// wait, the browser never blocks (a hidden page gets no animation frames anyway).
int IdleEventWaitMs();

// Runs `frame` until it returns false. In the browser the call does not return: the loop outlives
// it, so whatever `frame` uses must not live on the caller's stack.
void RunFrameLoop(std::function<bool()> frame);

}  // namespace ink
