// RenderSystem: in the Animate phase advances animation players and particle effects (also in
// headless runs, where no target is set); once per frame (Render phase) collects every active renderer
// component, sorts them by sorting layer, order in layer and creation order, draws them through the active
// camera into one DrawList, lets the overlays (UI canvas, adverts) append to the same list in their order,
// and submits the list to the current target.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/render_target.h"
#include "platform/render/text.h"
#include "platform/render/texture_store.h"
#include "platform/scene/scene.h"

namespace ink {

class Camera;
class Renderer;

// What an overlay gets besides the list: the frame's pixel size and the shared facilities.
struct RenderFrame {
  Scene& scene;
  int width = 0, height = 0;  // real pixels of the target
  float pixelScale = 1;       // real pixels per window point
  TextureStore& textures;
  TextRenderer& text;
  Camera* camera = nullptr;  // the camera the scene was drawn with (may be null)
};

using OverlayFn = std::function<void(DrawList&, const RenderFrame&)>;

class RenderSystem final : public System {
 public:
  // Sprites are looked up under `spritesRoot` (assets/sprites by default).
  explicit RenderSystem(std::string spritesRoot = TextureStore::DefaultSpritesRoot());
  ~RenderSystem() override;

  // The target frames go to; nullptr draws nothing (headless runs). Not owned.
  void SetTarget(RenderTarget* target);
  RenderTarget* target() const { return target_; }
  // Pixel size that cameras and the UI lay out for: the target's, or the one set here while no
  // target is attached (headless runs that convert between screen and world).
  void SetScreenSize(int width, int height, float pixelScale = 1);
  int screenWidth() const;
  int screenHeight() const;
  float pixelScale() const;

  TextureStore& textures() { return *textures_; }
  TextRenderer& text() { return *text_; }

  // Overlays draw after the scene, lower `order` first (equal orders in the order added).
  // Returns an id for RemoveOverlay.
  int AddOverlay(OverlayFn fn, int order = 0);
  void RemoveOverlay(int id);

  // The camera frames are drawn through: the one set here if still alive, else the first active
  // and enabled Camera of the scene.
  void SetCamera(Camera* camera);
  Camera* activeCamera(Scene& scene);

  // Builds the whole frame (scene + overlays) into `list` for a target of the given size.
  // Returns the background colour to clear with.
  Color BuildFrame(Scene& scene, DrawList& list, int width, int height, float pixelScale = 1);
  // Builds and submits one frame to `target` now (e.g. a snapshot into an offscreen target).
  void RenderTo(Scene& scene, RenderTarget& target);
  // Builds a frame without showing it, so that the sprites it draws are rasterised and uploaded
  // now: called right after a level loads, its first frame then costs no more than any other.
  // Nothing happens without a target (headless runs draw nothing).
  void Prepare(Scene& scene);

  // Keeps every camera's screen size at the target's before the frame's code runs.
  void ReadInput(Scene& scene) override;
  // Advances animation players, then particle effects.
  void Animate(Scene& scene, float dt) override;
  void Render(Scene& scene) override;

  // Counts of the last built frame, for benchmarks and debugging.
  size_t lastRendererCount() const { return lastRenderers_; }
  const DrawList& lastFrame() const { return frame_; }

 private:
  struct Overlay {
    int id;
    int order;
    OverlayFn fn;
  };
  RenderTarget* target_ = nullptr;
  int width_ = 1080, height_ = 1920;
  float pixelScale_ = 1;
  std::unique_ptr<TextureStore> textures_;
  std::unique_ptr<TextRenderer> text_;
  std::vector<Overlay> overlays_;
  int nextOverlayId_ = 1;
  Ref<Camera> camera_;
  std::vector<Renderer*> sorted_;
  DrawList frame_;
  size_t lastRenderers_ = 0;
};

}  // namespace ink
