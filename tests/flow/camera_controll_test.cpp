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

TEST_P(CameraFit, ShowsElevenAndAQuarterUnitsAcross) {
  const ScreenCase c = GetParam();
  Scene scene;
  GameObject* o = scene.CreateObject("Main Camera");
  Camera* camera = o->AddComponent<Camera>();
  camera->SetScreenSize(c.width, c.height);
  o->AddComponent<CameraControll>();
  scene.Frame(1 / 60.f);

  EXPECT_FLOAT_EQ(camera->orthographicSize, c.size);
  EXPECT_NEAR(camera->viewSize().x, CameraControll::kVisibleWidth, 1e-4f);

  // Set once: a later change of the screen does not refit.
  camera->SetScreenSize(c.height, c.width);
  scene.Frame(1 / 60.f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, c.size);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFit,
                         ::testing::Values(ScreenCase{1080, 1920, 10.0f},     // 9:16 shows 20 units of height
                                           ScreenCase{720, 1280, 10.0f},
                                           ScreenCase{1080, 2340, 12.1875f},  // a longer phone shows more height
                                           ScreenCase{1536, 2048, 7.5f}));    // a tablet shows less

}  // namespace
