// TextRenderer: DejaVu Sans through fontconfig, measuring, alignment, drawing and the cache.
#include "platform/render/text.h"

#include <gtest/gtest.h>

#include "platform/render/render_target.h"
#include "platform/render/texture_store.h"

using namespace ink;

namespace {

// Measures and draws strings with a real system font, so sizes are compared with each other or
// within a tolerance instead of with exact pixel values. Measuring needs only a style, while
// drawing appends to a draw list that a target must submit before pixels can be read.
class TextTest : public ::testing::Test {
 protected:
  // The text renderer keeps using this store, so it must be declared first: members are built in
  // order and destroyed in reverse.
  TextureStore store;
  TextRenderer text{store};
};

TEST_F(TextTest, FindsDejaVuSansAndMeasuresBySizeAndLength) {
  ASSERT_TRUE(text.available());
  EXPECT_NE(text.fontPath().find("DejaVuSans"), std::string::npos);
  TextStyle st;
  st.pixelSize = 40;
  Vec2 level = text.Measure("Level 12", st);
  Vec2 longer = text.Measure("Level 12 of 113", st);
  EXPECT_GT(level.x, 100);
  EXPECT_NEAR(level.y, 47, 4);  // line height of DejaVu Sans at 40 px
  EXPECT_GT(longer.x, level.x);
  EXPECT_EQ(longer.y, level.y);
  st.pixelSize = 80;
  EXPECT_NEAR(text.Measure("Level 12", st).x, 2 * level.x, 4);
  st.bold = true;
  EXPECT_GT(text.Measure("Level 12", st).x, 2 * level.x);
  // Lines: an explicit break and wrapping both add lines.
  st = TextStyle{};
  // The reset above also cleared the bold flag and the size, so the size is set again to make
  // heights comparable with `level`.
  st.pixelSize = 40;
  EXPECT_NEAR(text.Measure("one\ntwo", st).y, 2 * level.y, 2);
  st.wrapWidth = 150;
  Vec2 wrapped = text.Measure("a few words that need wrapping", st);
  EXPECT_LE(wrapped.x, 150);
  // More than two line heights means that the 150 pixel limit produced at least three lines.
  EXPECT_GT(wrapped.y, 2 * level.y);
  // Blank and odd input measure without failing.
  EXPECT_EQ(text.Measure("", st).x, 0);
  EXPECT_GT(text.Measure("", st).y, 0);
  // The byte C3 announces a two-byte character, but 28 cannot continue one. The space after it
  // matters: without it the `b` would be read as another hex digit of the escape.
  EXPECT_GT(text.Measure("\xC3\x28 broken utf-8", st).x, 0);
}

TEST_F(TextTest, AlignmentPlacesTheTextInItsBoxOnWholePixels) {
  TextStyle st;
  st.pixelSize = 30;
  Vec2 size = text.Measure("Play", st);
  DrawList list;
  const Rect box(100, 200, 300, 100);
  struct Case {
    TextAlign h;
    TextVAlign v;
    float x, y;
  };
  // The box ends at x = 400 and y = 300. Centring can give a half pixel, for example (300 - 61) /
  // 2 = 119.5, so positions may be off by up to 0.5 from rounding.
  const Case cases[] = {
      {TextAlign::Left, TextVAlign::Top, 100, 200},
      {TextAlign::Center, TextVAlign::Middle, 100 + (300 - size.x) / 2, 200 + (100 - size.y) / 2},
      {TextAlign::Right, TextVAlign::Bottom, 400 - size.x, 300 - size.y},
  };
  for (const Case& c : cases) {
    st.align = c.h;
    st.valign = c.v;
    Rect r = text.Draw(list, "Play", box, st);
    EXPECT_NEAR(r.x, c.x, 0.5f);
    EXPECT_NEAR(r.y, c.y, 0.5f);
    EXPECT_EQ(r.x, std::round(r.x));
    EXPECT_EQ(r.width, size.x);
  }
}

TEST_F(TextTest, DrawnTextShowsInItsColourAndIsCachedPerString) {
  OffscreenTarget target(200, 60);
  DrawList list;
  TextStyle st;
  st.pixelSize = 40;
  st.color = {1, 0, 0, 1};
  Rect r = text.Draw(list, "HHHH", Vec2{10, 10}, st);
  text.Draw(list, "HHHH", Vec2{10, 10}, st);  // same string and size: same texture
  EXPECT_EQ(text.cachedCount(), 1u);
  // The list draws with the cached texture, so it is submitted before the `EndFrame` calls below
  // let that texture go.
  target.Submit(list, {1, 1, 1, 1}, store);
  int red = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
      Color8 c = target.Pixel(x, y);
      // The comparison adds 1 for a clearly red pixel and 0 otherwise, which leaves out the pale
      // smoothed edges of the letters.
      red += c.r > 200 && c.g < 60 && c.b < 60;
    }
  EXPECT_GT(red, 200);
  EXPECT_EQ(target.Pixel(190, 55), (Color8{255, 255, 255, 255}));
  // Strings nobody draws any more are let go.
  for (int i = 0; i < 5; ++i) text.EndFrame(2);
  EXPECT_EQ(text.cachedCount(), 0u);
}

}  // namespace
