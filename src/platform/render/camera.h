// Camera: orthographic view of the 2D scene. Its object's world x, y is the centre of the view;
// orthographicSize is half the visible height in world units. Screen coordinates are pixels of
// the render target, y down, origin at the top-left corner.
#pragma once
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ink {

class Camera final : public Component {
  INK_COMPONENT(Camera)
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.93f, 0.95f, 0.97f, 1};

  void Reflect(FieldVisitor& v) override {
    v.Field("orthographicSize", orthographicSize);
    v.Field("backgroundColor", backgroundColor);
  }
  void Awake() override;

  // The screen the camera maps onto; the RenderSystem sets it from its target.
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  void SetScreenSize(int width, int height);
  float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
  // Screen pixels per world unit.
  float pixelsPerUnit() const;
  // World size of the visible area, and its lower-left and upper-right corners.
  Vec2 viewSize() const;
  Vec2 viewMin() const;
  Vec2 viewMax() const;

  // z passes through as the distance from the camera plane (world z - camera z) and back.
  Vec3 WorldToScreen(Vec3 world) const;
  Vec3 ScreenToWorld(Vec3 screen) const;
  Vec2 WorldToScreen(Vec2 world) const { return WorldToScreen(Vec3(world)).xy(); }
  Vec2 ScreenToWorld(Vec2 screen) const { return ScreenToWorld(Vec3(screen)).xy(); }

 private:
  int width_ = 1080, height_ = 1920;
};

}  // namespace ink
