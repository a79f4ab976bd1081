// The frame loop on the platform's Window and EventPump; wall time only paces frames, the scene
// itself advances by the measured frame time.
#include "app/window/game_window.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "platform/core/log.h"
#include "platform/input/event_pump.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"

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
                  "fps %.1f (target %d) | frame ms mean %.2f min %.2f max %.2f | missed %d | work ms mean %.2f max %.2f "
                  "(draw %.2f, present %.2f)",
                  frames_ * 1000.0 / elapsed, targetFps, intervals_ ? sumInterval_ / intervals_ : 0.0, minInterval_,
                  maxInterval_, missed_, sumWork_ / frames_, maxWork_, sumDraw_ / frames_, sumPresent_ / frames_);
    std::cout << line << std::endl;
    *this = FrameLog{};
    since_ = now;
  }

 private:
  Clock::time_point since_ = Clock::now();
  int frames_ = 0, intervals_ = 0, missed_ = 0;
  double sumInterval_ = 0, minInterval_ = 0, maxInterval_ = 0, sumWork_ = 0, maxWork_ = 0, sumDraw_ = 0, sumPresent_ = 0;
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
      Log::Info("app", "the display does not report its refresh rate: vsync off, frames paced at the target rate");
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

int RunGameWindow(Scene& scene, const GameWindowOptions& options) {
  Window window;
  WindowOptions wo;
  wo.title = options.title;
  wo.width = options.width;
  wo.height = options.height;
  wo.vsync = options.vsync;
  if (!window.Open(wo)) {
    std::cerr << "inkshield: cannot open a window: " << window.error() << "\n";
    return 2;
  }
  RenderSystem& render = scene.GetOrAddSystem<RenderSystem>();
  Input& input = scene.GetOrAddSystem<Input>();
  render.SetTarget(&window);
  if (options.onOpen) options.onOpen(scene);

  bool focused = true, visible = true, paused = false;
  auto last = Clock::now();
  int frames = 0;
  FrameLog log;
  Pacer pacer;
  while (true) {
    // Pointer events while paused are dropped: a click that brings the window back is not a tap.
    WindowEvents ev = EventPump::Poll(window, paused ? nullptr : &input, paused ? 100 : 0);
    if (ev.quit) break;
    if (ev.focus >= 0) focused = ev.focus == 1;
    if (ev.visible >= 0) visible = ev.visible == 1;
    bool shouldPause = !(focused && visible);
    if (shouldPause && !paused) {
      // A finger or button held while the window goes away would otherwise stay down.
      if (input.GetPointer()) input.CancelPointer();
      Log::Info("app", "paused");
      if (options.onPauseChanged) {
        options.onPauseChanged(scene, true);
        render.RenderTo(scene, window);
      }
    } else if (!shouldPause && paused) {
      last = Clock::now();  // the time away does not count as game time
      log = FrameLog{};
      Log::Info("app", "resumed");
      if (options.onPauseChanged) options.onPauseChanged(scene, false);
    }
    paused = shouldPause;
    if (paused) {
      if (ev.exposed || ev.resized) render.RenderTo(scene, window);
      continue;
    }

    auto start = Clock::now();
    float dt = std::chrono::duration<float>(start - last).count();
    last = start;
    // A stall (debugger, window drag) must not turn into one huge step.
    dt = std::clamp(dt, 0.0f, 0.1f);
    scene.Frame(dt);
    ++frames;
    if (options.fpsLog) {
      auto done = Clock::now();
      log.Add(frames > 1 ? double(dt) * 1000.0 : 0.0, Ms(done - start), window.lastDrawMs(), window.lastPresentMs(),
              scene.time().targetFrameRate);
      log.PrintIfDue(done, scene.time().targetFrameRate);
    }
    if (options.maxFrames > 0 && frames >= options.maxFrames) break;

    Pace(window, options.vsync, scene.time().targetFrameRate, start, pacer);
  }
  render.SetTarget(nullptr);
  return 0;
}

}  // namespace ink
