// Window: the game's SDL window with an accelerated, vsynced SDL_Renderer (software when no
// accelerated one exists), drawing DrawLists through the same backend as the offscreen target.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_target.h"

namespace ink {

struct WindowOptions {
  std::string title = "Inkshield";
  int width = 540;  // window points
  int height = 960;
  bool resizable = true;
  bool vsync = true;
};

class Window final : public RenderTarget {
 public:
  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False when no window can be made; error() then says why in one line (e.g. no display).
  bool Open(const WindowOptions& options);
  bool isOpen() const;
  const std::string& error() const { return error_; }

  int width() const override;  // real pixels
  int height() const override;
  float pixelScale() const override;
  int pointWidth() const;  // window points
  int pointHeight() const;
  void Submit(const DrawList& list, Color background, TextureStore& store) override;
  void Prepare(const DrawList& list, TextureStore& store) override;
  // Shows the last submitted frame again (after an expose while paused).
  void Present();

  // RGBA bytes of what was last drawn (before presenting); empty on failure.
  std::vector<uint8_t> ReadPixels();
  std::string rendererName() const;
  bool vsync() const;
  // Switches waiting for the display's refresh on presenting on or off; false when the
  // renderer cannot.
  bool SetVsync(bool on);
  // The display's refresh rate in Hz, 0 when unknown.
  int refreshRate() const;
  void SetTitle(const std::string& title);
  // Milliseconds the last Submit spent executing the list and presenting it.
  float lastDrawMs() const;
  float lastPresentMs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace ink
