// SdlBackend: clip rectangles, blend modes and texture uploads around SDL_RenderGeometry.
#include "platform/render/sdl_backend.h"

#include <cmath>
#include <cstddef>

#include "platform/core/log.h"
#include "platform/render/sdl_pixels.h"
#include "platform/render/texture_store.h"

namespace ink {

// DrawVertex is laid out as SDL_Vertex so that lists go to SDL without copying.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
// Equal size is not enough: position and tex_coord have the same type in SDL_Vertex, so swapping
// them would keep the size and still draw wrongly.
static_assert(offsetof(DrawVertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, uv) == offsetof(SDL_Vertex, tex_coord));

SdlBackend::~SdlBackend() { Reset(); }

// Must run while the renderer exists, because destroying an SDL renderer also frees its textures.
// A second call, as from the destructor, finds an empty map and does nothing.
void SdlBackend::Reset() {
  for (auto& [id, u] : textures_)
    if (u.texture) SDL_DestroyTexture(u.texture);
  textures_.clear();
}

// Uploads on first use and returns the kept texture afterwards. The upload is redone when the
// store's version of the pixels has changed, or when the same id now comes from a different store.
// Returns null for an empty handle, missing pixels or a failed upload.
SDL_Texture* SdlBackend::TextureFor(TextureHandle h, TextureStore& store) {
  if (!h) return nullptr;
  TexturePixels* px = store.Pixels(h);
  if (!px || !px->surface) return nullptr;
  uint32_t version = store.Version(h);
  Uploaded& u = textures_[h.id];
  if (u.texture && (u.store != &store || u.version != version)) {
    SDL_DestroyTexture(u.texture);
    u.texture = nullptr;
  }
  if (!u.texture) {
    u.texture = SDL_CreateTextureFromSurface(renderer_, px->surface);
    if (!u.texture) {
      if (!warned_) Log::Error("render", "texture upload failed: ", SDL_GetError());
      warned_ = true;
      // Drops the empty entry that operator[] made above, so textures_ keeps no null texture and
      // the next call tries again.
      textures_.erase(h.id);
      return nullptr;
    }
    SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
    u.store = &store;
    u.version = version;
  }
  // Upload gets here as well without advancing frame_, so a prepared texture counts as used in the
  // current frame.
  u.lastUsed = frame_;
  return u.texture;
}

void SdlBackend::Upload(const DrawList& list, TextureStore& store) {
  for (const DrawCommand& c : list.commands())
    if (c.texture) TextureFor(c.texture, store);
}

void SdlBackend::Execute(const DrawList& list, Color background, TextureStore& store) {
  ++frame_;
  SDL_RenderSetClipRect(renderer_, nullptr);
  Color8 bg = Color8::From(background);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
  SDL_RenderClear(renderer_);

  const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.vertices().data());
  const int* indices = list.indices().data();
  bool clipOn = false;
  for (const DrawCommand& c : list.commands()) {
    if (c.indexCount == 0) continue;
    if (c.clipped) {
      // Rounds outward so that partly covered pixels stay visible: x from 10.4 to 20.2 becomes 10
      // to 21, a width of 11.
      SDL_Rect r{static_cast<int>(std::floor(c.clip.x)), static_cast<int>(std::floor(c.clip.y)),
                 static_cast<int>(std::ceil(c.clip.xMax()) - std::floor(c.clip.x)),
                 static_cast<int>(std::ceil(c.clip.yMax()) - std::floor(c.clip.y))};
      if (r.w <= 0 || r.h <= 0) continue;  // SDL would read an empty rectangle as "no clip"
      SDL_RenderSetClipRect(renderer_, &r);
      clipOn = true;
    } else if (clipOn) {
      // SDL keeps a clip rectangle until it is changed, so the first unclipped command after a
      // clipped one has to lift it.
      SDL_RenderSetClipRect(renderer_, nullptr);
      clipOn = false;
    }
    SDL_BlendMode mode = c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_Texture* tex = TextureFor(c.texture, store);
    if (c.texture && !tex) continue;  // released or failed: draw nothing rather than a blank quad
    // SDL takes the blend mode from the texture when there is one and from the renderer's draw
    // state otherwise. It is set for each command because one texture may be drawn with both
    // modes.
    if (tex)
      SDL_SetTextureBlendMode(tex, mode);
    else
      SDL_SetRenderDrawBlendMode(renderer_, mode);
    // The vertex pointer is moved to the command's first vertex, so indices count from there: with
    // firstVertex 100, index 0 means vertex 100.
    if (SDL_RenderGeometry(renderer_, tex, vertices + c.firstVertex, static_cast<int>(c.vertexCount),
                           indices + c.firstIndex, static_cast<int>(c.indexCount)) != 0 &&
        !warned_) {
      Log::Error("render", "drawing failed: ", SDL_GetError());
      warned_ = true;
    }
  }
  if (clipOn) SDL_RenderSetClipRect(renderer_, nullptr);

  // Let go of textures that are gone from the store or unused for a while.
  if (frame_ % 120 == 0) {
    for (auto it = textures_.begin(); it != textures_.end();) {
      TextureHandle h{it->first};
      // The sweep runs every 120 frames, so release comes later than the limit: a texture last
      // used in frame 100 is kept at 360 (260 frames) and freed at 480 (380 frames).
      if (frame_ - it->second.lastUsed > 300 || !store.Valid(h)) {
        SDL_DestroyTexture(it->second.texture);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace ink
