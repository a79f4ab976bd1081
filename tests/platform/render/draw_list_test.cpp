// DrawList: batching by texture and clip, nested clips, index safety, and filled polygons that
// cover what they should.
#include "platform/render/draw_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/render_target.h"
#include "platform/render/texture_store.h"

using namespace ink;

namespace {

TEST(DrawList, BatchesByTextureBlendAndClip) {
  TextureStore store;
  TextureHandle tex = store.Disc();
  DrawList list;
  list.AddRect(Rect(0, 0, 10, 10), Color::White());
  list.AddRect(Rect(10, 0, 10, 10), Color::White());  // same state: same command
  list.AddRect(Rect(0, 0, 10, 10), Color::White(), tex);
  list.AddRect(Rect(0, 0, 10, 10), Color::White(), tex, Rect(0, 0, 1, 1), BlendMode::Additive);
  list.PushClipRect(Rect(0, 0, 50, 50));
  list.PushClipRect(Rect(25, 25, 100, 100));
  // Nested clips intersect: 0 to 50 and 25 to 125 leave 25 to 50 on both axes.
  EXPECT_EQ(list.currentClip(), Rect(25, 25, 25, 25));
  list.AddRect(Rect(0, 0, 10, 10), Color::White());
  list.PopClipRect();
  list.PopClipRect();
  list.PopClipRect();  // one too many is harmless
  // This has the same state as the first command but still opens a fifth, since merging it
  // backwards would change the drawing order.
  list.AddRect(Rect(0, 0, 10, 10), Color::White());
  ASSERT_EQ(list.commands().size(), 5u);
  // A rectangle is two triangles, or six indices, so the two merged ones make 12.
  EXPECT_EQ(list.commands()[0].indexCount, 12u);
  EXPECT_EQ(list.commands()[1].texture, tex);
  EXPECT_EQ(list.commands()[2].blend, BlendMode::Additive);
  EXPECT_TRUE(list.commands()[3].clipped);
  EXPECT_EQ(list.commands()[3].clip, Rect(25, 25, 25, 25));
  EXPECT_FALSE(list.commands()[4].clipped);
  // Six visible rectangles of two triangles each.
  EXPECT_EQ(list.triangleCount(), 12u);
  // Fully transparent quads are skipped.
  list.AddRect(Rect(0, 0, 10, 10), Color::Clear());
  EXPECT_EQ(list.triangleCount(), 12u);
}

TEST(DrawList, IndicesOutsideTheGivenVerticesAreClamped) {
  DrawList list;
  DrawVertex v[3] = {{{0, 0}, {}, {}}, {{10, 0}, {}, {}}, {{0, 10}, {}, {}}};
  const int bad[3] = {0, 1, 7};
  list.AddTriangles(v, bad);
  // The list was empty before, so the three vertices start at 0 and the valid indices are 0 to 2.
  for (int i : list.indices()) {
    EXPECT_GE(i, 0);
    EXPECT_LT(i, 3);
  }
}

// Area covered in black on white, soft edge pixels counting by their coverage.
float Covered(const OffscreenTarget& t) {
  // Green alone is enough for grey pixels: black adds 1, white adds 0 and an edge pixel adds its
  // share.
  float n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) n += (255 - t.Pixel(x, y).g) / 255.0f;
  return n;
}

TEST(DrawList, FilledShapesCoverTheirArea) {
  TextureStore store;
  struct Case {
    const char* what;
    std::function<void(DrawList&)> draw;
    float area;
  };
  // The point at (50, 30) cuts a notch 80 wide and 60 high out of an 80 x 80 square, leaving 6400
  // - 2400 = 4000. A simple fan from the first point would fill part of that notch.
  const std::vector<Vec2> concave = {{10, 10}, {90, 10}, {90, 90}, {50, 30}, {10, 90}};
  const Case cases[] = {
      {"circle r 30",
       [](DrawList& l) {
         l.AddCircle({50, 50}, 30, Color::Black());
       },
       kPi * 900},
      {"ellipse 40 x 20",
       [](DrawList& l) {
         // The sizes are radii, so the area is pi * 40 * 20.
         l.AddEllipse({50, 50}, {40, 20}, Color::Black());
       },
       kPi * 800},
      {"rounded rect", [](DrawList& l) { l.AddRoundedRect(Rect(10, 20, 80, 60), 10, Color::Black()); },
       80 * 60 - (4 - kPi) * 100},
      {"concave polygon", [&](DrawList& l) { l.AddPolygon(concave, Color::Black()); },
       80 * 80 - 0.5f * 80 * 60},
      {"convex either winding",
       [](DrawList& l) {
         // These points run down the left edge first, the opposite way round to the concave list,
         // and must still fill 40 x 40.
         const Vec2 cw[4] = {{10, 10}, {10, 50}, {50, 50}, {50, 10}};
         l.AddConvexPolygon(cw, Color::Black());
       },
       1600},
  };
  for (const Case& c : cases) {
    OffscreenTarget t(100, 100);
    DrawList list;
    c.draw(list);
    t.Submit(list, Color::White(), store);
    // The 3% margin leaves room for curves built from straight edges and for rounding in the soft
    // edge pixels.
    EXPECT_NEAR(Covered(t), c.area, c.area * 0.03f) << c.what;
  }
}

}  // namespace
