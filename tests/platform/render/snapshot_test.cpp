// Offscreen snapshots: a small scene drawn to pixels, checked at known places; sorting, the
// enabled switch, overlays, and the window backend drawing the same picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/line_renderer.h"
#include "platform/render/window.h"
#include "scene_fixture.h"

using namespace ink;
using ink::testing::RenderScene;

namespace {

// Draws small scenes through the fixture's camera and probes single pixels whose colour follows
// from the geometry. Sorting and visibility tests keep the same objects and redraw after changing
// a field, so a difference in the picture comes from that field. Overlay tests add callbacks that
// draw in target pixels on top of the scene. The backend test bypasses the scene and submits one
// draw list to both a window and an offscreen target.
const Color8 kWhite{255, 255, 255}, kRed{230, 40, 40}, kBlue{40, 60, 230}, kGreen{30, 170, 60};

class Snapshot : public RenderScene {};

TEST_F(Snapshot, ShapesAndALineLandWhereTheCameraPutsThem) {
  Shape("box", SpriteShape::Box, {-2.5f, 5}, {3, 2}, kRed.ToColor());
  Shape("circle", SpriteShape::Circle, {2.5f, 5}, {3, 3}, kBlue.ToColor());
  GameObject* l = scene.CreateObject("line");
  auto* line = l->AddComponent<LineRenderer>();
  line->positions = {{-4, -5, 0}, {4, -5, 0}};
  line->startWidth = line->endWidth = 1;
  line->startColor = line->endColor = kGreen.ToColor();
  line->numCapVertices = 0;
  Draw();

  struct Probe {
    Vec2 world;
    Color8 expected;
    const char* what;
  };
  // Probes sit close to either side of an edge, so a small error in scale or position shows. The
  // box spans x from -4 to -1 and y from 4 to 6, hence red at -1.1 and white at -0.9. The point
  // (3.7, 6.2) is about 1.7 from the circle's centre, beyond its radius of 1.5 but within its
  // bounding square. The line covers y from -5.5 to -4.5.
  const Probe probes[] = {
      {{-2.5f, 5}, kRed, "box centre"},
      {{-1.1f, 5.9f}, kRed, "inside the box corner"},
      {{-0.9f, 5}, kWhite, "right of the box"},
      {{-2.5f, 6.1f}, kWhite, "above the box"},
      {{2.5f, 5}, kBlue, "circle centre"},
      {{2.5f, 6.4f}, kBlue, "inside the circle's top"},
      {{3.7f, 6.2f}, kWhite, "inside the circle's box, outside the circle"},
      {{0, -5}, kGreen, "line middle"},
      {{-3.9f, -5.4f}, kGreen, "line near its start"},
      {{0, -5.7f}, kWhite, "below the line"},
      {{-4.3f, -5}, kWhite, "beyond a flat end"},
      {{-4.9f, 9.9f}, kWhite, "background in the corner"},
  };
  for (const Probe& p : probes) EXPECT_TRUE(Near(At(p.world), p.expected, 10)) << p.what;

  // A snapshot file is a PNG that can be read back.
  std::string png = (std::filesystem::temp_directory_path() / "ink_snapshot_test.png").string();
  ASSERT_TRUE(target.SavePng(png));
  EXPECT_GT(std::filesystem::file_size(png), 100u);
  std::filesystem::remove(png);
}

TEST_F(Snapshot, LayerThenOrderThenCreationOrderDecideWhatIsOnTop) {
  struct Case {
    const char* what;
    int layerA, orderA, layerB, orderB;
    bool bOnTop;
  };
  // Both boxes cover the same area, so the centre pixel shows whichever was drawn last. In the
  // third case red has layer 1 and order -10 against layer 0 and order 10, and still wins, because
  // order counts only within a layer.
  const Case cases[] = {
      {"equal keys: the later one", 0, 0, 0, 0, true},
      {"higher order", 0, 5, 0, 1, false},
      {"higher layer beats order", 1, -10, 0, 10, false},
      {"lower layer under", 0, 3, 1, 0, true},
  };
  SpriteRenderer* a = Shape("a", SpriteShape::Box, {0, 0}, {4, 4}, kRed.ToColor());
  SpriteRenderer* b = Shape("b", SpriteShape::Box, {0, 0}, {4, 4}, kBlue.ToColor());
  for (const Case& c : cases) {
    a->sortingLayer = c.layerA;
    a->sortingOrder = c.orderA;
    b->sortingLayer = c.layerB;
    b->sortingOrder = c.orderB;
    Draw();
    EXPECT_TRUE(Near(At({0, 0}), c.bOnTop ? kBlue : kRed)) << c.what;
  }
}

TEST_F(Snapshot, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
  SpriteRenderer* r = Shape("box", SpriteShape::Box, {0, 0}, {2, 2}, kRed.ToColor());
  r->SetEnabled(false);
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), kWhite));
  // The component is switched back on before the object is deactivated, so the second white result
  // can come only from the inactive object.
  r->SetEnabled(true);
  r->gameObject()->SetActive(false);
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), kWhite));
  r->gameObject()->SetActive(true);
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), kRed));
}

TEST_F(Snapshot, OverlaysDrawAfterTheSceneInTheirOrderInScreenPixels) {
  Shape("box", SpriteShape::Box, {0, 0}, {10, 20}, kRed.ToColor());
  std::vector<int> seen;
  // The overlay with order 10 is registered before the one with order 0, so running in
  // registration order would give 2, 1 and fail. Both callbacks hold a reference to `seen`, so no
  // frame may be drawn once this test body has returned.
  render.AddOverlay(
      [&](DrawList& list, const RenderFrame& f) {
        seen.push_back(2);
        list.AddRect(Rect(0, 0, 50, 50), kGreen.ToColor());
      },
      10);
  int first = render.AddOverlay(
      [&](DrawList& list, const RenderFrame& f) {
        seen.push_back(1);
        EXPECT_EQ(f.width, kW);
        EXPECT_EQ(f.height, kH);
        list.AddRect(Rect(0, 0, 100, 100), kBlue.ToColor());
      },
      0);
  Draw();
  // This has to be checked before the next Draw, since the remaining overlay appends to `seen`
  // again. Pixel (25, 25) lies in both rectangles and shows the later one, (75, 75) lies only in
  // the blue one, and (150, 150) shows the scene's box, which fills the whole target.
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_TRUE(Near(target.Pixel(25, 25), kGreen));
  EXPECT_TRUE(Near(target.Pixel(75, 75), kBlue));
  EXPECT_TRUE(Near(target.Pixel(150, 150), kRed));
  render.RemoveOverlay(first);
  Draw();
  EXPECT_TRUE(Near(target.Pixel(75, 75), kRed));
}

TEST_F(Snapshot, WithoutACameraOnlyOverlaysDraw) {
  Shape("box", SpriteShape::Box, {0, 0}, {10, 20}, kRed.ToColor());
  camera->SetEnabled(false);
  render.AddOverlay([](DrawList& list, const RenderFrame& f) {
    list.AddRect(Rect(0, 0, 10, 10), {0, 0, 1, 1});
  });
  Draw();
  EXPECT_EQ(render.lastRendererCount(), 0u);
  EXPECT_TRUE(Near(target.Pixel(5, 5), {0, 0, 255}));
  // Without a camera its white background colour is not used either: the target is cleared to
  // black.
  EXPECT_TRUE(Near(target.Pixel(100, 200), {0, 0, 0}));
}

TEST(Backends, TheWindowDrawsTheSameListAsTheOffscreenTarget) {
  Window window;
  WindowOptions o;
  o.width = 120;
  o.height = 160;
  o.resizable = false;
  if (!window.Open(o)) GTEST_SKIP() << "no video driver here: " << window.error();
  TextureStore store;
  DrawList list;
  list.AddCircle({40, 50}, 30, {0.9f, 0.2f, 0.2f, 1});
  list.AddRect(Rect(60, 80, 50, 60), {0.1f, 0.5f, 0.9f, 0.7f});
  StrokePoint line[3] = {
      {{10, 150}, 6, {0, 0, 0, 1}}, {{60, 120}, 6, {0, 0, 0, 1}}, {{110, 150}, 10, {0, 0.6f, 0, 1}}};
  list.AddStroke(line, 4, 4);
  list.PushClipRect(Rect(0, 0, 60, 160));
  list.AddRect(Rect(50, 0, 40, 20), {0, 0, 0, 1});
  list.PopClipRect();
  window.Submit(list, {1, 1, 1, 1}, store);
  std::vector<uint8_t> shown = window.ReadPixels();

  // The size is taken from the opened window, not from the options, so both pixel buffers match
  // even if the window got another size.
  OffscreenTarget off(window.width(), window.height());
  off.Submit(list, {1, 1, 1, 1}, store);
  std::vector<uint8_t> offscreen = off.ReadPixels();
  // The loop below indexes both buffers by the first one's length, so unequal sizes must end the
  // test here.
  ASSERT_EQ(shown.size(), offscreen.size());
  // Same rasteriser or not, no pixel may differ by more than edge smoothing.
  int differing = 0;
  for (size_t i = 0; i < shown.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      if (std::abs(int(shown[i + k]) - int(offscreen[i + k])) > 40) {
        // A pixel counts once however many of its channels differ, and alpha is not compared. At
        // 120 x 160 there are 19200 pixels, so fewer than 192 may be off by more than 40 in a
        // channel.
        ++differing;
        break;
      }
  EXPECT_LT(differing, static_cast<int>(shown.size() / 4 / 100)) << window.rendererName();
  // The clip rectangle cut the black bar at x = 60.
  EXPECT_EQ(off.Pixel(55, 10), (Color8{0, 0, 0, 255}));
  EXPECT_EQ(off.Pixel(65, 10), (Color8{255, 255, 255, 255}));
}

}  // namespace
