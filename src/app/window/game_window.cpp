// The frame loop on the platform's Window and EventPump; wall time only paces frames, the scene
// itself advances by the measured frame time.
#include "app/window/game_window.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include "platform/core/log.h"
#include "platform/input/event_pump.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/time/frame_loop.h"

namespace ink {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// `--fps-log`: per second, the frames shown, the spacing of their starts, the frames that came
// later than one and a half periods after the one before (a skipped refresh), and where a
// frame's own time went (the whole scene frame; drawing and presenting inside it).
class FrameLog {
 public:
  void Add(double intervalMs, double workMs, double drawMs, double presentMs, int targetFps) {
    ++frames_;
    if (intervalMs > 0) {
      sumInterval_ += intervalMs;
      ++intervals_;
      maxInterval_ = std::max(maxInterval_, intervalMs);
      minInterval_ = intervals_ == 1 ? intervalMs : std::min(minInterval_, intervalMs);
      if (targetFps > 0 && intervalMs > 1500.0 / targetFps) ++missed_;
    }
    sumWork_ += workMs;
    maxWork_ = std::max(maxWork_, workMs);
    sumDraw_ += drawMs;
    sumPresent_ += presentMs;
  }
  void PrintIfDue(Clock::time_point now, int targetFps) {
    if (frames_ == 0) {
      since_ = now;
      return;
    }
    double elapsed = Ms(now - since_);
    if (elapsed < 1000) return;
    char line[256];
    std::snprintf(line, sizeof line,
                  "fps %.1f (target %d) | frame ms mean %.2f min %.2f max %.2f | missed %d | work ms mean "
                  "%.2f max %.2f "
                  "(draw %.2f, present %.2f)",
                  frames_ * 1000.0 / elapsed, targetFps, intervals_ ? sumInterval_ / intervals_ : 0.0,
                  minInterval_, maxInterval_, missed_, sumWork_ / frames_, maxWork_, sumDraw_ / frames_,
                  sumPresent_ / frames_);
    std::cout << line << std::endl;
    *this = FrameLog{};
    since_ = now;
  }

 private:
  Clock::time_point since_ = Clock::now();
  int frames_ = 0, intervals_ = 0, missed_ = 0;
  double sumInterval_ = 0, minInterval_ = 0, maxInterval_ = 0, sumWork_ = 0, maxWork_ = 0, sumDraw_ = 0,
         sumPresent_ = 0;
};

// Frames start on a fixed grid of the target period: each deadline is the one before plus a
// period, so that waking late from one sleep does not push every later frame back. The sleep
// ends a little early and the rest is waited out by yielding, since a plain sleep overshoots by
// up to a millisecond on a loaded machine (which alone kept the loop near 115 of 120 fps).
struct Pacer {
  int fps = 0;
  Clock::time_point deadline;
  int refresh = -1;  // the display's rate, read once
};

// A display that reports its refresh rate paces presenting itself (vsync, as asked). A virtual
// one that does not (Xvfb, SDL's dummy driver) would still block each present at a fixed 60 Hz,
// whatever the target, so vsync is switched off there and the timer alone paces.
void Pace(Window& window, bool vsync, int fps, Clock::time_point start, Pacer& p) {
  if (p.refresh < 0) {
    p.refresh = window.refreshRate();
    if (vsync && p.refresh == 0 && window.vsync()) {
      window.SetVsync(false);
      Log::Info("app",
                "the display does not report its refresh rate: vsync off, frames paced at the target rate");
    }
  }
  if (fps <= 0) return;
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  if (fps != p.fps) {
    p.fps = fps;
    p.deadline = start;
  }
  p.deadline += period;
  auto now = Clock::now();
  if (now > p.deadline + period) {
    p.deadline = now;  // far behind (a stall, or a display slower than the target): start afresh
    return;
  }
  constexpr auto kEarly = std::chrono::milliseconds(1);
  if (p.deadline - now > kEarly) std::this_thread::sleep_until(p.deadline - kEarly);
  while (Clock::now() < p.deadline) std::this_thread::yield();
}

}  // namespace

bool ParseWindowSize(std::string_view text, int& width, int& height) {
  size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
  };
  int w = 0, h = 0;
  if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
  if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

namespace {

// Everything the frame loop keeps between frames. On the heap: in the browser the loop outlives
// RunGameWindow's stack frame.
struct LoopState {
  Window window;
  bool focused = true, visible = true, paused = false;
  Clock::time_point last = Clock::now();
  int frames = 0;
  FrameLog log;
  Pacer pacer;
};

}  // namespace

int RunGameWindow(Scene& scene, const GameWindowOptions& options) {
  auto state = std::make_shared<LoopState>();
  WindowOptions wo;
  wo.title = options.title;
  wo.width = options.width;
  wo.height = options.height;
  wo.vsync = options.vsync;
  if (!state->window.Open(wo)) {
    std::cerr << "inkshield: cannot open a window: " << state->window.error() << "\n";
    return 2;
  }
  RenderSystem& render = scene.GetOrAddSystem<RenderSystem>();
  Input& input = scene.GetOrAddSystem<Input>();
  render.SetTarget(&state->window);
  if (options.onOpen) options.onOpen(scene);

  RunFrameLoop([state, &scene, &render, &input, maxFrames = options.maxFrames, fpsLog = options.fpsLog,
                vsync = options.vsync, onPauseChanged = options.onPauseChanged] {
    LoopState& st = *state;
    Window& window = st.window;
    // Pointer events while paused are dropped: a click that brings the window back is not a tap.
    WindowEvents ev =
        EventPump::Poll(window, st.paused ? nullptr : &input, st.paused ? IdleEventWaitMs() : 0);
    if (ev.quit) return false;
    if (ev.focus >= 0) st.focused = ev.focus == 1;
    if (ev.visible >= 0) st.visible = ev.visible == 1;
    bool shouldPause = !(st.focused && st.visible);
    if (shouldPause && !st.paused) {
      // A finger or button held while the window goes away would otherwise stay down.
      if (input.GetPointer()) input.CancelPointer();
      Log::Info("app", "paused");
      if (onPauseChanged) {
        onPauseChanged(scene, true);
        render.RenderTo(scene, window);
      }
    } else if (!shouldPause && st.paused) {
      st.last = Clock::now();  // the time away does not count as game time
      st.log = FrameLog{};
      Log::Info("app", "resumed");
      if (onPauseChanged) onPauseChanged(scene, false);
    }
    st.paused = shouldPause;
    if (st.paused) {
      if (ev.exposed || ev.resized) render.RenderTo(scene, window);
      return true;
    }

    auto start = Clock::now();
    float dt = std::chrono::duration<float>(start - st.last).count();
    st.last = start;
    // A stall (debugger, window drag) must not turn into one huge step.
    dt = std::clamp(dt, 0.0f, 0.1f);
    scene.Frame(dt);
    ++st.frames;
    if (fpsLog) {
      auto done = Clock::now();
      st.log.Add(st.frames > 1 ? double(dt) * 1000.0 : 0.0, Ms(done - start), window.lastDrawMs(),
                 window.lastPresentMs(), scene.time().targetFrameRate);
      st.log.PrintIfDue(done, scene.time().targetFrameRate);
    }
    if (maxFrames > 0 && st.frames >= maxFrames) return false;

    if (!FramesPacedByHost()) Pace(window, vsync, scene.time().targetFrameRate, start, st.pacer);
    return true;
  });
  render.SetTarget(nullptr);
  return 0;
}

}  // namespace ink
