// RenderTarget: where a DrawList is executed. Two backends share one SDL_RenderGeometry path:
// a window (SDL_Renderer with vsync, made by Window) and an offscreen surface (software renderer)
// that can be read back and saved as PNG without any display.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace ink {

class TextureStore;

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  // Size in real pixels (what draw lists are laid out in).
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Real pixels per window point (2 on a high-density screen); 1 offscreen.
  virtual float pixelScale() const { return 1.0f; }
  // Clears to `background`, executes `list` with the textures of `store`, and shows the result.
  virtual void Submit(const DrawList& list, Color background, TextureStore& store) = 0;
  // Uploads the textures `list` uses without drawing, so that a Submit soon after does not pay
  // for them.
  virtual void Prepare(const DrawList& list, TextureStore& store) {}
};

class OffscreenTarget final : public RenderTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget() override;
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  // False when the surface or renderer could not be made (logged).
  bool ok() const;
  int width() const override { return width_; }
  int height() const override { return height_; }
  void Submit(const DrawList& list, Color background, TextureStore& store) override;
  void Prepare(const DrawList& list, TextureStore& store) override;

  // The pixel at (x, y) of the last submitted frame; transparent black outside.
  Color8 Pixel(int x, int y) const;
  // RGBA bytes, rows top to bottom.
  std::vector<uint8_t> ReadPixels() const;
  // Writes the last frame as PNG; false (logged) on failure.
  bool SavePng(const std::string& path) const;

 private:
  struct Impl;
  int width_, height_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ink
