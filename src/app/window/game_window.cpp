// The frame loop on the platform's Window and EventPump; wall time only paces frames, the scene
// itself advances by the measured frame time.
#include "app/window/game_window.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <thread>

#include "platform/core/log.h"
#include "platform/input/event_pump.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"

namespace ink {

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

  using Clock = std::chrono::steady_clock;
  bool focused = true, visible = true, paused = false;
  auto last = Clock::now();
  int frames = 0;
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
    } else if (!shouldPause && paused) {
      last = Clock::now();  // the time away does not count as game time
      Log::Info("app", "resumed");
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
    if (options.maxFrames > 0 && frames >= options.maxFrames) break;

    int fps = scene.time().targetFrameRate;
    if (fps > 0) {
      auto next =
          start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      if (Clock::now() < next) std::this_thread::sleep_until(next);
    }
  }
  render.SetTarget(nullptr);
  return 0;
}

}  // namespace ink
