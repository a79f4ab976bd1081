// Window on SDL: creation with a clear reason on failure, output size in real pixels, drawing
// through SdlBackend.
#include "platform/render/window.h"

#include <SDL2/SDL.h>

#include <chrono>

#include "platform/core/log.h"
#include "platform/render/sdl_backend.h"

namespace ink {

// Opens an SDL window with a renderer and shows draw lists in it through an SdlBackend. Impl owns
// all three; Open fills them in that order, and its destructor takes them down in reverse. The
// other methods test the pointer they need, so without an open window they do nothing or return a
// neutral value. Submit executes a list, presents it and keeps the time of both steps. When Open
// fails, the reason is left in error_.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlBackend> backend;
  // SDL counts subsystem starts, so the quit call must only match a start that succeeded.
  bool videoStarted = false;
  // What the renderer really does, which may differ from what the options asked for.
  bool vsync = false;
  float drawMs = 0, presentMs = 0;
  ~Impl() {
    // Reset by hand because members are destroyed only after this body, when the renderer the
    // backend was built on would already be gone.
    backend.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

bool Window::Open(const WindowOptions& o) {
  // A further call on an open window succeeds and ignores the new options.
  if (impl_->window) return true;
  // Touches arrive as finger events only; the mouse events SDL would make from them would count
  // every touch twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL looks at this hint when a texture is created, so it has to be set before the backend
  // exists.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Kept for the check after start-up, which must tell a driver asked for by name from one SDL
  // chose itself.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
#if defined(__linux__) && !defined(__ANDROID__)
  // Without a display server SDL would fall back to its invisible offscreen driver.
  if (!asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    error_ = "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("no display available (") + SDL_GetError() + ")";
    return false;
  }
  impl_->videoStarted = true;
  // The invisible drivers count only when asked for by name (tests use "dummy").
  const char* driver = SDL_GetCurrentVideoDriver();
  // "dummy" passes when SDL_VIDEODRIVER names it, in any letter case; with the variable unset the
  // same driver is refused.
  if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0) &&
      !(asked && SDL_strcasecmp(asked, driver) == 0)) {
    error_ = "no display available (only SDL's invisible video driver started)";
    return false;
  }
  if (SDL_GetNumVideoDisplays() < 1) {
    error_ = "no display available (no video display found)";
    return false;
  }
  // Each side falls back on its own when it is zero or negative.
  int w = o.width > 0 ? o.width : 540, h = o.height > 0 ? o.height : 960;
  // With high DPI allowed the output can have more pixels than the window has points, hence the
  // separate width() and pointWidth().
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
  impl_->window =
      SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!impl_->window) {
    error_ = std::string("the window could not be opened (") + SDL_GetError() + ")";
    return false;
  }
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, rflags);
  if (!impl_->renderer) {
    Log::Warning("render", "no accelerated renderer (", SDL_GetError(), "); drawing in software");
    // The software renderer is requested without vsync; the flag read back below tells what it
    // does.
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl_->renderer) {
    error_ = std::string("no renderer for the window (") + SDL_GetError() + ")";
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(impl_->renderer, &info) == 0)
    impl_->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  impl_->backend = std::make_unique<SdlBackend>(impl_->renderer);
  Log::Info("render", "window ", w, "x", h, " points, ", width(), "x", height(), " pixels, renderer ",
            rendererName(), impl_->vsync ? ", vsync" : "", ", display ", refreshRate(), " Hz");
  return true;
}

bool Window::isOpen() const { return impl_->renderer != nullptr; }

// Asked from SDL on every call, so a resize shows at once. The result is at least 1, even without
// a renderer, so callers can divide by it.
int Window::width() const {
  int w = 0, h = 0;
  if (impl_->renderer) SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return std::max(w, 1);
}

int Window::height() const {
  int w = 0, h = 0;
  if (impl_->renderer) SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return std::max(h, 1);
}

int Window::pointWidth() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
  return std::max(w, 1);
}

int Window::pointHeight() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
  return std::max(h, 1);
}

// An output 1080 pixels wide in a window of 540 points gives 2. Only the widths are compared.
float Window::pixelScale() const { return static_cast<float>(width()) / static_cast<float>(pointWidth()); }

void Window::Submit(const DrawList& list, Color background, TextureStore& store) {
  if (!impl_->backend) return;
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  impl_->backend->Execute(list, background, store);
  auto drawn = Clock::now();
  // Presenting can wait for the display's refresh, so it is timed apart from the drawing.
  SDL_RenderPresent(impl_->renderer);
  impl_->drawMs = std::chrono::duration<float, std::milli>(drawn - start).count();
  impl_->presentMs = std::chrono::duration<float, std::milli>(Clock::now() - drawn).count();
}

void Window::Prepare(const DrawList& list, TextureStore& store) {
  if (impl_->backend) impl_->backend->Upload(list, store);
}

float Window::lastDrawMs() const { return impl_->drawMs; }
float Window::lastPresentMs() const { return impl_->presentMs; }

// Gives 0 without a window or when SDL cannot tell the display or its mode.
int Window::refreshRate() const {
  SDL_DisplayMode mode;
  if (!impl_->window) return 0;
  int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Window::Present() {
  if (impl_->renderer) SDL_RenderPresent(impl_->renderer);
}

std::vector<uint8_t> Window::ReadPixels() {
  std::vector<uint8_t> out;
  if (!impl_->renderer) return out;
  int w = width(), h = height();
  out.resize(static_cast<size_t>(w) * h * 4);
  // ABGR8888 names the packed value, which on a little-endian machine lies in memory as R, G, B,
  // A. The rows are packed tightly at w * 4 bytes.
  if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, out.data(), w * 4) != 0) {
    Log::Error("render", "window pixels could not be read: ", SDL_GetError());
    // The buffer already has its full size here, so it is emptied to let callers recognise the
    // failure.
    out.clear();
  }
  return out;
}

std::string Window::rendererName() const {
  SDL_RendererInfo info;
  if (impl_->renderer && SDL_GetRendererInfo(impl_->renderer, &info) == 0) return info.name;
  return "";
}

bool Window::vsync() const { return impl_->vsync; }

// Asking for the current state succeeds without calling SDL. The stored flag changes only after
// SDL has accepted the switch.
bool Window::SetVsync(bool on) {
  if (!impl_->renderer) return false;
  if (impl_->vsync == on) return true;
  if (SDL_RenderSetVSync(impl_->renderer, on ? 1 : 0) != 0) return false;
  impl_->vsync = on;
  return true;
}

void Window::SetTitle(const std::string& title) {
  if (impl_->window) SDL_SetWindowTitle(impl_->window, title.c_str());
}

}  // namespace ink
