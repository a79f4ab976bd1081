// RenderSystem: animation and particle steps in the Animate phase; in the Render phase the sorted
// renderers through the active camera, then the overlays, into the current target.
#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/render/animation_player.h"
#include "platform/render/camera.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"

namespace ink {

// Turns a scene into one DrawList per frame and hands it to a target. Animation and particles are
// advanced first; then BuildFrame draws the sorted renderers through a camera and lets the
// overlays append to the same list. RenderTo submits that list, while Prepare builds it just to
// get its textures uploaded. Textures and text live as long as the system, and text_ must stay
// declared after textures_: it is built on that store and releases its cached strings into it when
// destroyed.
RenderSystem::RenderSystem(std::string spritesRoot)
    : textures_(std::make_unique<TextureStore>(std::move(spritesRoot))),
      text_(std::make_unique<TextRenderer>(*textures_)) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetTarget(RenderTarget* target) { target_ = target; }

void RenderSystem::SetScreenSize(int width, int height, float pixelScale) {
  // Sizes below 1 become 1 and a scale that is not positive becomes 1, so SetScreenSize(0, -5, 0)
  // stores 1 x 1 at scale 1.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  pixelScale_ = pixelScale > 0 ? pixelScale : 1;
}

int RenderSystem::screenWidth() const { return target_ ? target_->width() : width_; }
int RenderSystem::screenHeight() const { return target_ ? target_->height() : height_; }
float RenderSystem::pixelScale() const { return target_ ? target_->pixelScale() : pixelScale_; }

int RenderSystem::AddOverlay(OverlayFn fn, int order) {
  int id = nextOverlayId_++;
  Overlay o{id, order, std::move(fn)};
  // upper_bound lands behind equal orders: with orders 0, 5, 5, 10 present, a new 5 goes in just
  // before the 10.
  auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                             [](int ord, const Overlay& x) { return ord < x.order; });
  overlays_.insert(at, std::move(o));
  return id;
}

void RenderSystem::RemoveOverlay(int id) {
  overlays_.erase(
      std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
      overlays_.end());
}

void RenderSystem::SetCamera(Camera* camera) { camera_.Reset(camera); }

Camera* RenderSystem::activeCamera(Scene& scene) {
  // A chosen camera that is disabled is passed over but not forgotten; it takes over again once
  // enabled.
  if (Camera* c = camera_.get(); c && c->IsActiveAndEnabled()) return c;
  for (Camera* c : scene.FindObjectsOfType<Camera>())
    if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

void RenderSystem::ReadInput(Scene& scene) {
  int w = screenWidth(), h = screenHeight();
  for (Camera* c : scene.FindObjectsOfType<Camera>(true)) c->SetScreenSize(w, h);
}

void RenderSystem::Animate(Scene& scene, float dt) {
  // Players first: a clip may move an emitter before its particles are emitted.
  for (AnimationPlayer* a : scene.FindObjectsOfType<AnimationPlayer>())
    if (a->IsActiveAndEnabled()) a->Advance(dt);
  for (ParticleEffect* p : scene.FindObjectsOfType<ParticleEffect>())
    if (p->IsActiveAndEnabled()) p->Simulate(dt);
}

Color RenderSystem::BuildFrame(Scene& scene, DrawList& list, int width, int height, float pixelScale) {
  list.Clear();
  Color background = Color::Black();
  Camera* camera = activeCamera(scene);
  sorted_.clear();
  // Without a camera no renderer is drawn and the background stays black, but the overlays still
  // run, with a null frame.camera.
  if (camera) {
    // The list may be for a target of another size than the attached one, such as a snapshot, so
    // the camera is resized before anything is mapped to the screen.
    camera->SetScreenSize(width, height);
    background = camera->backgroundColor;
    for (Renderer* r : scene.FindObjectsOfType<Renderer>())
      if (r->IsActiveAndEnabled()) sorted_.push_back(r);
    // Stable: equal keys keep creation order.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Renderer* a, const Renderer* b) {
      if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
      return a->sortingOrder < b->sortingOrder;
    });
    // One context serves all renderers, so a body's pose correction is computed once and reused
    // within this frame.
    DrawContext ctx(scene, list, *camera, *textures_, scene.time().fixedAlpha);
    for (Renderer* r : sorted_) r->Draw(ctx);
  }
  lastRenderers_ = sorted_.size();
  RenderFrame frame{scene, width, height, pixelScale, *textures_, *text_, camera};
  // Copy: an overlay may add or remove overlays while drawing.
  std::vector<Overlay> overlays = overlays_;
  // Since the copy is walked, an overlay removed during this loop still draws this time, and one
  // added starts with the next build.
  for (const Overlay& o : overlays) {
    if (!o.fn) continue;
    o.fn(list, frame);
    while (list.hasClip()) list.PopClipRect();  // an unbalanced push must not clip the next one
  }
  return background;
}

void RenderSystem::RenderTo(Scene& scene, RenderTarget& target) {
  // frame_ is reused, so a snapshot also replaces what lastFrame() returns.
  Color bg = BuildFrame(scene, frame_, target.width(), target.height(), target.pixelScale());
  target.Submit(frame_, bg, *textures_);
}

void RenderSystem::Prepare(Scene& scene) {
  if (!target_) return;
  BuildFrame(scene, frame_, target_->width(), target_->height(), target_->pixelScale());
  target_->Prepare(frame_, *textures_);
}

void RenderSystem::Render(Scene& scene) {
  if (target_) RenderTo(scene, *target_);
  // Runs without a target too: measuring text fills the cache even when nothing is drawn, and old
  // strings must still age out.
  textures_->EndFrame();
  text_->EndFrame();
}

}  // namespace ink
