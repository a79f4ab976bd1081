// Camera fit: the visible width is 11.25 world units on every screen shape, set once.
#include "flow/camera_controll.h"

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/scene/scene.h"

using namespace ink;

namespace {

struct ScreenCase {
  int width, height;
  float size;  // expected orthographic size (half the visible height)
};

class CameraFit : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraFit, ShowsElevenAndAQuarterUnitsAcrossOrTheWholeHeight) {
  const ScreenCase c = GetParam();
  Scene scene;
  GameObject* o = scene.CreateObject("Main Camera");
  Camera* camera = o->AddComponent<Camera>();
  camera->SetScreenSize(c.width, c.height);
  o->AddComponent<CameraControll>();
  scene.Frame(1 / 60.f);

  EXPECT_FLOAT_EQ(camera->orthographicSize, c.size);
  // The playfield is always whole: 11.25 units across at least, 20 units of height at least.
  EXPECT_GE(camera->viewSize().x, CameraControll::kVisibleWidth - 1e-4f);
  EXPECT_GE(camera->viewSize().y, 20 - 1e-4f);
  if (c.width * 16 <= c.height * 9) {
    EXPECT_NEAR(camera->viewSize().x, CameraControll::kVisibleWidth, 1e-4f);
  }

  // Set once: a later change of the screen does not refit.
  camera->SetScreenSize(c.height, c.width);
  scene.Frame(1 / 60.f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, c.size);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFit,
                         ::testing::Values(ScreenCase{1080, 1920, 10.0f},  // 9:16 shows 20 units of height
                                           ScreenCase{720, 1280, 10.0f},
                                           ScreenCase{1080, 2340,
                                                      12.1875f},  // a longer phone shows more height
                                           // Wider than 9:16: the whole height, letterboxed at the sides.
                                           ScreenCase{1536, 2048, 10.0f}, ScreenCase{1920, 1080, 10.0f}));

}  // namespace
