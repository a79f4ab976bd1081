// Fits the camera to the screen's shape on its first frame: the visible width is always 11.25
// world units, and a screen longer than 9:16 shows more height.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Camera;

class CameraControll : public Component {
  INK_COMPONENT(CameraControll)

 public:
  // World units across the screen, whatever its shape.
  static constexpr float kVisibleWidth = 11.25f;

  Ref<Camera> camera;

  // Half the visible height for a screen of that many pixels: (0.5625 / (w / h)) * 10, in single
  // precision from the integer sizes.
  static float OrthographicSizeFor(int width, int height);

  void Awake() override;
  void Start() override;
};

}  // namespace ink
