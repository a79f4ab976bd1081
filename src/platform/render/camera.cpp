// Camera: the orthographic mapping between world units and target pixels.
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/render/render_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

// Converts between world units and target pixels around the object's position, with pixelsPerUnit
// as the scale shared by both directions, so that ScreenToWorld undoes WorldToScreen.
INK_REGISTER_COMPONENT(Camera);

void Camera::Awake() {
  if (RenderSystem* rs = scene().GetSystem<RenderSystem>())
    SetScreenSize(rs->screenWidth(), rs->screenHeight());
}

void Camera::SetScreenSize(int width, int height) {
  // At least one pixel per side keeps aspect() from dividing by zero.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

float Camera::pixelsPerUnit() const {
  // The floor keeps the division below finite for a zero or negative size.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  return static_cast<float>(height_) / (2.0f * size);
}

Vec2 Camera::viewSize() const {
  float h = 2.0f * orthographicSize;
  return {h * aspect(), h};
}

Vec2 Camera::viewMin() const { return transform().position().xy() - viewSize() * 0.5f; }
Vec2 Camera::viewMax() const { return transform().position().xy() + viewSize() * 0.5f; }

Vec3 Camera::WorldToScreen(Vec3 world) const {
  Vec3 c = transform().position();
  float ppu = pixelsPerUnit();
  // Screen y runs down, so world y is subtracted. At height 1920 and size 5 the scale is 192, and
  // a point 1 unit above the centre lands at 960 - 192 = 768.
  return {(world.x - c.x) * ppu + width_ * 0.5f, height_ * 0.5f - (world.y - c.y) * ppu, world.z - c.z};
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
  Vec3 c = transform().position();
  float ppu = pixelsPerUnit();
  return {c.x + (screen.x - width_ * 0.5f) / ppu, c.y + (height_ * 0.5f - screen.y) / ppu, c.z + screen.z};
}

}  // namespace ink
