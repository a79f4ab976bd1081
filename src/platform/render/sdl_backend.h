// SdlBackend: executes DrawLists on an SDL_Renderer with SDL_RenderGeometry, keeping one SDL
// texture per TextureStore texture. Shared by the window and the offscreen target, so both draw
// the same list the same way. Internal to the render module.
#pragma once
#include <SDL2/SDL.h>

#include <unordered_map>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace ink {

class TextureStore;

class SdlBackend {
 public:
  explicit SdlBackend(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Clears to `background` and draws the list (does not present).
  void Execute(const DrawList& list, Color background, TextureStore& store);
  // Uploads the textures `list` uses that are not uploaded yet (nothing is drawn).
  void Upload(const DrawList& list, TextureStore& store);
  // Frees every SDL texture (before the renderer goes away).
  void Reset();

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    const TextureStore* store = nullptr;
    uint32_t version = 0;
    int64_t lastUsed = 0;
  };
  SDL_Texture* TextureFor(TextureHandle h, TextureStore& store);
  SDL_Renderer* renderer_;
  std::unordered_map<uint32_t, Uploaded> textures_;
  int64_t frame_ = 0;
  bool warned_ = false;
};

}  // namespace ink
