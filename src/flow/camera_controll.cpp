// Camera fit: set once, on the first frame.
#include "flow/camera_controll.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Sets the orthographic size of the camera on its own object once, in Start, after Awake has found
// that camera.
INK_REGISTER_COMPONENT(CameraControll);

float CameraControll::OrthographicSizeFor(int width, int height) {
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  if (aspect > 0.5625f) return 10.0f;
  // 1080 by 2400 has aspect 0.45, giving 12.5: 25 units high, still 11.25 wide.
  return (0.5625f / aspect) * 10.0f;
}

void CameraControll::Awake() { camera = gameObject()->GetComponent<Camera>(); }

void CameraControll::Start() {
  if (!camera) {
    Log::Error("flow", "CameraControll on \"", gameObject()->name(), "\" has no Camera beside it");
    return;
  }
  // Without pixels there is no usable aspect, so the size stays unchanged.
  if (camera->pixelWidth() <= 0 || camera->pixelHeight() <= 0) return;
  camera->orthographicSize = OrthographicSizeFor(camera->pixelWidth(), camera->pixelHeight());
}

}  // namespace ink
