// Fits the camera to the screen's shape on its first frame: the visible width is 11.25 world
// units, and a screen longer than 9:16 shows more height. A screen wider than 9:16 (a tablet, a
// landscape window) shows the whole 20 units of height instead, and Letterbox fills the sides.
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
  // precision from the integer sizes; 10 when the screen is wider than 9:16, so that the
  // playfield is never cut off at the top and bottom.
  static float OrthographicSizeFor(int width, int height);

  void Awake() override;
  void Start() override;
};

}  // namespace ink
