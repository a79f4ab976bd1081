// Camera: the fit that shows 11.25 world units across, and screen <-> world conversions.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/render/render_system.h"
#include "platform/scene/scene.h"

using namespace ink;

namespace {

// visibleHeight is 11.25 * height / width: 1080 x 1920 gives 20 and 1080 x 2340 gives 24.375. Each
// shape comes in two pixel sizes, because the view may depend only on the ratio.
struct ScreenCase {
  const char* name;
  int width, height;
  float visibleHeight;
};

class CameraFit : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraFit, OrthographicSizeFromTheWidthShowsElevenAndAQuarterUnitsAcross) {
  const ScreenCase& c = GetParam();
  Scene scene;
  Camera* cam = scene.CreateObject("cam")->AddComponent<Camera>();
  cam->SetScreenSize(c.width, c.height);
  // The game's fit: half height = (0.5625 / aspect) x 10, in single precision from the pixel sizes.
  cam->orthographicSize = (0.5625f / (static_cast<float>(c.width) / static_cast<float>(c.height))) * 10.0f;
  // For 1080 x 1920 the aspect is 0.5625 and the half height 10, so the width is 20 * 0.5625 =
  // 11.25. A taller screen gets a larger half height and ends at the same width.
  EXPECT_NEAR(cam->viewSize().x, 11.25f, 1e-4f);
  EXPECT_NEAR(cam->viewSize().y, c.visibleHeight, 1e-3f);
  // The screen's edges are the view's edges.
  EXPECT_NEAR(cam->ScreenToWorld(Vec2{0, 0}).x, -5.625f, 1e-4f);
  EXPECT_NEAR(cam->ScreenToWorld(Vec2{static_cast<float>(c.width), 0}).x, 5.625f, 1e-4f);
  // Row 0 is the top of the screen, so it maps to the positive half of the view height.
  EXPECT_NEAR(cam->ScreenToWorld(Vec2{0, 0}).y, c.visibleHeight / 2, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFit,
                         ::testing::Values(ScreenCase{"w9x16", 1080, 1920, 20.0f},
                                           ScreenCase{"w9x16small", 540, 960, 20.0f},
                                           ScreenCase{"w9x19_5", 1080, 2340, 24.375f},
                                           ScreenCase{"w9x19_5small", 720, 1560, 24.375f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, ScreenAndWorldRoundTripWithYDownFromTheTopLeft) {
  Scene scene;
  GameObject* o = scene.CreateObject("cam");
  o->transform().SetLocalPosition({1.5f, -2.0f, -10.0f});
  Camera* cam = o->AddComponent<Camera>();
  cam->SetScreenSize(1080, 2340);
  // The same fit for this screen: 0.5625 / (1080 / 2340) * 10.
  cam->orthographicSize = 12.1875f;

  // The camera's position is the middle of the screen; up in the world is up on the screen.
  Vec3 mid = cam->WorldToScreen(Vec3{1.5f, -2.0f, 0});
  EXPECT_NEAR(mid.x, 540, 1e-3f);
  EXPECT_NEAR(mid.y, 1170, 1e-3f);
  // The z of a screen point is its distance in front of the camera, here from -10 to 0.
  EXPECT_NEAR(mid.z, 10, 1e-5f);
  EXPECT_LT(cam->WorldToScreen(Vec2{1.5f, 0.0f}).y, 1170);
  EXPECT_GT(cam->WorldToScreen(Vec2{3.0f, -2.0f}).x, 540);

  // The points differ in z, so the trip back works only if the screen point carries its depth
  // along.
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-5.6f, 12.0f, 3}, Vec3{5.6f, -14.0f, -1}, Vec3{0.01f, 0.02f, 0}}) {
    Vec3 back = cam->ScreenToWorld(cam->WorldToScreen(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
  }
  for (Vec2 s : {Vec2{0, 0}, Vec2{1080, 2340}, Vec2{17.5f, 2000.25f}}) {
    Vec2 back = cam->WorldToScreen(cam->ScreenToWorld(s));
    // The tolerance is in pixels here. At 2340 / 24.375 = 96 pixels per unit, 0.01 pixel is about
    // 0.0001 world units.
    EXPECT_NEAR(back.x, s.x, 1e-2f);
    EXPECT_NEAR(back.y, s.y, 1e-2f);
  }
}

TEST(Camera, TakesTheScreenSizeOfTheRenderSystemBeforeTheFirstFrame) {
  Scene scene;
  RenderSystem& rs = scene.AddSystem<RenderSystem>();
  rs.SetScreenSize(720, 1560);
  Camera* cam = scene.CreateObject("cam")->AddComponent<Camera>();
  // No frame has run yet, so the size must have reached the camera when it was added.
  EXPECT_EQ(cam->pixelWidth(), 720);
  EXPECT_EQ(cam->pixelHeight(), 1560);
  rs.SetScreenSize(1080, 1920);  // e.g. the window was resized
  // The new size is checked only after a frame, which is when the camera has to have picked it up.
  scene.Frame(1 / 60.0f);
  EXPECT_EQ(cam->pixelWidth(), 1080);
  EXPECT_EQ(cam->pixelHeight(), 1920);
}

}  // namespace
