// OffscreenTarget: a software renderer on an ARGB surface; needs no display and no video driver.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/core/log.h"
#include "platform/render/render_target.h"
#include "platform/render/sdl_backend.h"

namespace ink {

// Draws into a memory surface through SDL's software renderer and reads the result back as pixels
// or a PNG. The constructor builds a chain of surface, renderer and backend, stopping at the first
// failure, and later calls check the link they need. Submit() draws a list, after which Pixel(),
// ReadPixels() and SavePng() read the same surface.
struct OffscreenTarget::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlBackend> backend;
  ~Impl() {
    // Teardown runs in reverse order of creation. Members are destroyed only after this body, so
    // without the reset the backend would outlive the renderer it was given.
    backend.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

OffscreenTarget::OffscreenTarget(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), impl_(std::make_unique<Impl>()) {
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!impl_->surface) {
    Log::Error("render", "offscreen surface ", width_, "x", height_, " could not be made: ", SDL_GetError());
    return;
  }
  impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (!impl_->renderer) {
    Log::Error("render", "offscreen renderer could not be made: ", SDL_GetError());
    return;
  }
  impl_->backend = std::make_unique<SdlBackend>(impl_->renderer);
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
OffscreenTarget::~OffscreenTarget() = default;

bool OffscreenTarget::ok() const { return impl_->renderer != nullptr; }

void OffscreenTarget::Submit(const DrawList& list, Color background, TextureStore& store) {
  if (!impl_->backend) return;
  impl_->backend->Execute(list, background, store);
  // SDL may batch draw commands; presenting flushes them to the surface.
  SDL_RenderPresent(impl_->renderer);
}

void OffscreenTarget::Prepare(const DrawList& list, TextureStore& store) {
  if (impl_->backend) impl_->backend->Upload(list, store);
}

Color8 OffscreenTarget::Pixel(int x, int y) const {
  SDL_Surface* s = impl_->surface;
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
  // Rows are `pitch` bytes apart, which can exceed width x 4, so the row offset is added in bytes.
  // Alpha is in the top byte: 0x80FF0000 reads as r 255, g 0, b 0, a 128.
  uint32_t v = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
          static_cast<uint8_t>(v >> 24)};
}

std::vector<uint8_t> OffscreenTarget::ReadPixels() const {
  std::vector<uint8_t> out;
  SDL_Surface* s = impl_->surface;
  if (!s) return out;
  out.resize(static_cast<size_t>(s->w) * s->h * 4);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      Color8 c = Pixel(x, y);
      // Output rows are packed without padding: at width 4, pixel (1, 2) starts at byte (2 x 4 +
      // 1) x 4 = 36.
      uint8_t* o = &out[(static_cast<size_t>(y) * s->w + x) * 4];
      o[0] = c.r;
      o[1] = c.g;
      o[2] = c.b;
      o[3] = c.a;
    }
  return out;
}

bool OffscreenTarget::SavePng(const std::string& path) const {
  if (!impl_->surface) return false;
  if (IMG_SavePNG(impl_->surface, path.c_str()) != 0) {
    Log::Error("render", "could not write ", path, ": ", IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace ink
