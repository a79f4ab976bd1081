// Backend side of TextureStore: a texture's pixels are an SDL surface in ARGB8888, straight alpha.
// Only the render module's own .cpp files include this.
#pragma once
#include <SDL2/SDL.h>

namespace ink {

struct TexturePixels {
  SDL_Surface* surface = nullptr;
  explicit TexturePixels(SDL_Surface* s) : surface(s) {}
  ~TexturePixels() {
    if (surface) SDL_FreeSurface(surface);
  }
  TexturePixels(const TexturePixels&) = delete;
  TexturePixels& operator=(const TexturePixels&) = delete;
};

// The surface in the store's format (a new surface; the argument is freed). nullptr on failure.
SDL_Surface* ToStoreFormat(SDL_Surface* s);

}  // namespace ink
