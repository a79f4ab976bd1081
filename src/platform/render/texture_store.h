// TextureStore: every picture the renderer draws, kept as CPU pixels and handed to the backends
// by handle. Sprites are SVG or PNG files under assets/sprites, named by relative path; an SVG is
// rasterised once per needed pixel size (rounded up to a step) and cached.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace ink {

struct TexturePixels;  // defined by the backend side (SDL surface)

class TextureStore {
 public:
  // `spritesRoot` is the folder that sprite paths are relative to (assets/sprites by default).
  explicit TextureStore(std::string spritesRoot = DefaultSpritesRoot());
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  static std::string DefaultSpritesRoot();
  const std::string& spritesRoot() const { return root_; }

  // The sprite `path` ("ui/star.svg", "bomb.png") drawn about `pixelWidth` x `pixelHeight` on
  // screen. An SVG is rasterised so that it is at least that large (aspect kept, size rounded up
  // to a step); a PNG is loaded once at its own size. An invalid handle (and one logged error per
  // path) when the file is missing or broken, or the path leaves the sprites folder.
  TextureHandle Sprite(std::string_view path, int pixelWidth, int pixelHeight);
  // The sprite's own size in pixels (the SVG's width/height, the PNG's size); false when it
  // cannot be loaded.
  bool SpriteSize(std::string_view path, Vec2& size);

  // A texture from straight-alpha RGBA pixels, 4 bytes per pixel, rows top to bottom.
  TextureHandle Create(int width, int height, const uint8_t* rgba);
  // A white disc with a soft edge, for round particles.
  TextureHandle Disc();
  void Release(TextureHandle handle);
  bool Valid(TextureHandle handle) const;
  // Size in pixels; (0, 0) for an invalid handle.
  Vec2 Size(TextureHandle handle) const;
  // Bumped when a texture's pixels change, so that backends re-upload.
  uint32_t Version(TextureHandle handle) const;

  // Drops sprite rasters not used for `frames` calls of EndFrame; the renderer calls EndFrame
  // once per frame.
  void EndFrame(int frames = 600);
  size_t textureCount() const;

  // Backend access: the pixels behind a handle, or nullptr.
  TexturePixels* Pixels(TextureHandle handle) const;
  // Takes a backend-made picture (an SDL surface) as a new texture. For the backend and text.
  TextureHandle Adopt(TexturePixels* pixels);

 private:
  struct Impl;
  std::string root_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ink
