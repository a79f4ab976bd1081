// SpriteRenderer and TextureStore: pictures from the sprites folder under the full transform,
// flips, rasterising at the drawn size, and refusing bad paths without failing the frame.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "scene_fixture.h"

using namespace ink;
using ink::testing::kHalvesSvg;
using ink::testing::RenderScene;
using ink::testing::SpriteFolder;

namespace {

const Color8 kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// Built on the first call and shared by the tests here, so a file one test adds, such as made.png,
// is still there for later ones. broken.svg exists but holds no valid SVG, which sets it apart
// from a missing file.
SpriteFolder& Folder() {
  static SpriteFolder f = [] {
    SpriteFolder s;
    s.Write("test/halves.svg", kHalvesSvg);
    s.Write("broken.svg", "<svg this is not");
    return s;
  }();
  return f;
}

class SpriteTest : public RenderScene {
 protected:
  // The folder is written before the base class runs, because the render system takes its sprites
  // root at construction.
  SpriteTest() : RenderScene(Folder().path()) {}
  // The default 4 x 4 units cover 80 x 80 pixels at the fixture's 20 pixels per unit.
  SpriteRenderer* Halves(Vec2 at = {0, 0}, Vec2 size = {4, 4}) {
    GameObject* o = scene.CreateObject("halves");
    o->transform().SetLocalPosition(Vec3(at));
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = "test/halves.svg";
    r->size = size;
    return r;
  }
};

TEST_F(SpriteTest, PictureIsStretchedToItsSizeAroundThePivot) {
  SpriteRenderer* r = Halves({0, 0}, {4, 2});  // 80 x 40 pixels
  Draw();
  EXPECT_TRUE(Near(At({-1.5f, 0}), kRed));
  EXPECT_TRUE(Near(At({1.5f, 0}), kBlue));
  // The picture is 2 units high about the origin, so it ends at y = 1 and 1.2 is background.
  EXPECT_TRUE(Near(At({0, 1.2f}), kWhite));
  EXPECT_EQ(InkInRow(200), 80);
  r->pivot = {0, 0};  // the object's origin at the picture's lower-left corner
  Draw();
  EXPECT_TRUE(Near(At({0.5f, 0.5f}), kRed));
  EXPECT_TRUE(Near(At({3.5f, 1.5f}), kBlue));
  // With the pivot in the corner the picture covers x 0 to 4, so this point, red before the
  // change, is now background.
  EXPECT_TRUE(Near(At({-0.5f, 0.5f}), kWhite));
}

TEST_F(SpriteTest, FlipsAndNegativeScaleMirrorThePicture) {
  struct Case {
    const char* what;
    bool flipX;
    Vec3 scale;
    bool mirrored;
  };
  // Each of flipX, a negative x scale and a half turn about y swaps left and right, and two of
  // them together restore the plain picture.
  const Case cases[] = {
      {"plain", false, {1, 1, 1}, false},
      {"flipX", true, {1, 1, 1}, true},
      {"negative x scale", false, {-1, 1, 1}, true},
      {"both cancel out", true, {-1, 1, 1}, false},
      {"half turn about y", false, {1, 1, 1}, true},
  };
  SpriteRenderer* r = Halves();
  for (const Case& c : cases) {
    r->flipX = c.flipX;
    r->transform().SetLocalScale(c.scale);
    // Case has no rotation field, so the name picks the turn. The angle is set on each pass
    // because one renderer serves every case.
    r->transform().SetLocalEulerAngles({0, std::string(c.what) == "half turn about y" ? 180.0f : 0.0f, 0});
    Draw();
    EXPECT_TRUE(Near(At({-1.5f, 0}), c.mirrored ? kBlue : kRed)) << c.what;
    EXPECT_TRUE(Near(At({1.5f, 0}), c.mirrored ? kRed : kBlue)) << c.what;
  }
}

TEST_F(SpriteTest, TurningAboutYNarrowsThePicture) {
  SpriteRenderer* r = Halves();  // 80 pixels wide
  // Expected widths are 80 * cos(angle): 40 at 60 degrees and 13.9, taken as 14, at 80 degrees.
  const std::pair<float, int> turns[] = {{0.0f, 80}, {60.0f, 40}, {80.0f, 14}};
  for (auto [degrees, width] : turns) {
    r->transform().SetLocalEulerAngles({0, degrees, 0});
    Draw();
    EXPECT_NEAR(InkInRow(200), width, 2) << degrees << " degrees";
    EXPECT_EQ(InkInColumn(100), 80) << "the height stays";
  }
  // A turn about z keeps the area: the row through the middle of a 45-degree square is longer.
  r->transform().SetLocalEulerAngles({0, 0, 45});
  Draw();
  // The middle row now crosses the square's diagonal: 80 * sqrt(2) is about 113 pixels.
  EXPECT_NEAR(InkInRow(200), 113, 3);
}

TEST_F(SpriteTest, SvgIsRasterisedAtTheSizeItIsDrawnRoundedUpToAStep) {
  TextureStore& store = render.textures();
  TextureHandle small = store.Sprite("test/halves.svg", 50, 50);
  ASSERT_TRUE(small);
  Vec2 s = store.Size(small);
  EXPECT_GE(s.x, 50);
  EXPECT_LT(s.x, 50 * 1.2f);
  // The larger side decides: 53 falls in the same step as 50, so the same handle comes back.
  EXPECT_EQ(store.Sprite("test/halves.svg", 53, 40), small) << "a nearby size reuses the raster";
  TextureHandle big = store.Sprite("test/halves.svg", 300, 300);
  EXPECT_NE(big, small);
  EXPECT_GE(store.Size(big).x, 300);
  // A non-square request covers the larger side (the picture keeps its aspect).
  TextureHandle wide = store.Sprite("test/halves.svg", 400, 100);
  EXPECT_GE(store.Size(wide).x, 400);
  // The source is square, so a 400 x 100 request gives a square raster at least 400 on each side.
  EXPECT_EQ(store.Size(wide).x, store.Size(wide).y);
  Vec2 natural;
  ASSERT_TRUE(store.SpriteSize("test/halves.svg", natural));
  EXPECT_EQ(natural, (Vec2{100, 100}));
  // Rasters nobody draws any more are dropped.
  size_t before = store.textureCount();
  // No sprite is requested between these calls, so the rasters made above count as unused.
  for (int i = 0; i < 10; ++i) store.EndFrame(5);
  EXPECT_LT(store.textureCount(), before);
  // A dropped raster is no dead end: asking for the picture again has to give a valid handle.
  EXPECT_TRUE(store.Sprite("test/halves.svg", 50, 50));
}

TEST_F(SpriteTest, ZeroSizeTakesThePictureAtAHundredPixelsPerUnit) {
  SpriteRenderer* r = Halves({0, 0}, {0, 0});
  Draw();
  // The source is 100 pixels wide, hence 1 unit.
  EXPECT_EQ(InkInRow(200), 20);  // 1 unit = 20 pixels here
  r->size = {2, 0};              // width given, height from the aspect
  Draw();
  // The square picture makes the missing height 2 units too, which is 40 pixels.
  EXPECT_EQ(InkInColumn(100), 40);
}

TEST_F(SpriteTest, BadSpritesAreLoggedOnceAndDrawNothing) {
  struct Case {
    const char* path;
    const char* logged;
  };
  // The refused paths climb out of the folder, are absolute, or have an unsupported extension.
  // halves.txt does not exist either, yet it must be refused and not reported as missing.
  const Case cases[] = {
      {"missing.svg", "sprite not found"}, {"broken.svg", "could not be read"}, {"../outside.svg", "refused"},
      {"/etc/passwd.png", "refused"},      {"test/halves.txt", "refused"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps the count to this path's lines.
    LogCapture log;
    GameObject* o = scene.CreateObject(c.path);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = c.path;
    Draw();
    // The second frame asks for the same bad sprite again and must add no further line.
    Draw();
    int lines = 0;
    for (const auto& l : log.lines()) lines += l.text.find(c.logged) != std::string::npos;
    EXPECT_EQ(lines, 1) << c.path;
    EXPECT_EQ(InkInRow(200), 0) << c.path;
    // The scene is shared by the cases, so the object has to go before the next path is drawn.
    scene.Destroy(o);
  }
}

TEST_F(SpriteTest, PngSpritesLoadAtTheirOwnSize) {
  // Make a PNG with the offscreen target itself.
  OffscreenTarget maker(30, 10);
  DrawList list;
  // Green fills the left 15 of 30 columns, and the red clear colour passed to Submit stays visible
  // on the right.
  list.AddRect(Rect(0, 0, 15, 10), {0, 1, 0, 1}, {}, Rect(0, 0, 1, 1));
  maker.Submit(list, {1, 0, 0, 1}, render.textures());
  ASSERT_TRUE(maker.SavePng(Folder().path() + "/test/made.png"));

  TextureHandle h = render.textures().Sprite("test/made.png", 300, 100);
  ASSERT_TRUE(h);
  // Unlike an SVG, a PNG keeps its 30 x 10 pixels although 300 x 100 was requested.
  EXPECT_EQ(render.textures().Size(h), (Vec2{30, 10}));
  GameObject* o = scene.CreateObject("png");
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = "test/made.png";
  r->size = {6, 2};
  Draw();
  EXPECT_TRUE(Near(At({-2, 0}), {0, 255, 0}));
  EXPECT_TRUE(Near(At({2, 0}), {255, 0, 0}));
}

}  // namespace

TEST_F(SpriteTest, PrepareRastersWhatTheNextFrameDrawsWithoutShowingIt) {
  Halves({-2, 0}, {3, 3});
  // 3 units need 60 pixels and 6 units need 120, too far apart to share a raster, so Prepare must
  // add exactly two.
  Halves({2, 3}, {6, 6});  // another size: its own raster
  TextureStore& store = render.textures();
  size_t before = store.textureCount();
  render.Prepare(scene);
  size_t prepared = store.textureCount();
  EXPECT_EQ(prepared, before + 2);
  EXPECT_EQ(target.Pixel(0, 0).a, 0) << "nothing is shown before the frame";
  Draw();
  EXPECT_EQ(store.textureCount(), prepared) << "the frame finds its rasters made";
  EXPECT_TRUE(Near(At({-3, 0}), kRed));

  // Without a target (a headless run) there is nothing to prepare for.
  render.SetTarget(nullptr);
  // 180 pixels matches neither existing raster, so the count would rise if Prepare did any work
  // here.
  Halves({0, -5}, {9, 9});
  render.Prepare(scene);
  EXPECT_EQ(store.textureCount(), prepared);
}
