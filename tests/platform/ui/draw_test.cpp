// The UI drawn offscreen: a sample screen (panel, sprite buttons with icons, a greyed button,
// labels, a clipped list) checked at known pixels, on a 9:16 and a 9:19.5 target.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/scroll_view.h"
#include "ui_test_support.h"

using namespace ink;
using namespace ink::uitest;

namespace {

const Color kBackdrop{0.10f, 0.14f, 0.22f, 1};
const Color kPanel{1.0f, 0.992f, 0.969f, 1};  // the fill of ui/panel.svg
const Color kRed{0.85f, 0.20f, 0.20f, 1};

int Brightness(Color8 c) { return (c.r + c.g + c.b) / 3; }
int Saturation(Color8 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

::testing::AssertionResult Near(Color8 got, Color want, int tolerance = 6) {
  Color8 w = Color8::From(want);
  if (std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
      std::abs(got.b - w.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                       << " instead of " << int(w.r) << "," << int(w.g) << "," << int(w.b);
}

// A home-like screen built in code the way a scene file would build it.
struct SampleScreen {
  explicit SampleScreen(Vec2 screen) : s(screen), size(screen) {
    render = &s.scene.AddSystem<RenderSystem>();
    GameObject* backdrop = s.scene.CreateObject("backdrop", s.canvasObject);
    backdrop->AddComponent<RectTransform>()->Stretch();
    s.WithImage(backdrop, kBackdrop);

    GameObject* banner = s.Widget(nullptr, "banner", {0.5f, 1}, {900, 200}, {0, -60}, {0.5f, 1});
    banner->AddComponent<Image>()->SetSprite("ui/title_banner.svg");
    GameObject* title = s.Widget(banner, "title", {0.5f, 0.5f}, {860, 160});
    auto* t = title->AddComponent<Text>();
    t->SetText("Inkshield");
    t->fontSize = 96;
    t->bold = true;

    panel = s.Widget(nullptr, "panel", {0.5f, 0.5f}, {880, 900}, {0, 40});
    Image* p = panel->AddComponent<Image>();
    p->SetSprite("ui/panel.svg");
    p->slice = {80, 80, 80, 80};
    GameObject* label = s.Widget(panel, "label", {0.5f, 1}, {800, 120}, {0, -40}, {0.5f, 1});
    auto* lt = label->AddComponent<Text>();
    lt->SetText("Level 12");
    lt->fontSize = 72;
    lt->SetColor({0.12f, 0.16f, 0.24f, 1});

    play = MakeIconButton(panel, "play", {-200, -60}, "ui/button_primary.svg", "ui/next.svg");
    locked = MakeIconButton(panel, "locked", {200, -60}, "ui/button_primary.svg", "ui/lock.svg");
    locked->pressable = false;
    GameObject* hint = s.Widget(panel, "hintText", {0.5f, 0}, {800, 200}, {0, 40}, {0.5f, 0});
    auto* ht = hint->AddComponent<Text>();
    ht->SetText("Draw one line to protect the stick figure from the falling weight.");
    ht->fontSize = 44;
    ht->SetColor({0.12f, 0.16f, 0.24f, 1});

    marker = s.Widget(nullptr, "marker", {0, 0}, {100, 100}, {60, 60}, {0, 0});
    s.WithImage(marker, kRed)->cornerRadius = 20;
    hidden = s.Widget(nullptr, "hidden", {1, 0}, {100, 100}, {-60, 60}, {1, 0});
    s.WithImage(hidden, kRed);
    hidden->transform().SetLocalScale({0, 0, 0});

    // A short clipped list under the panel: two rows of red cells, the second half outside.
    GameObject* view = s.Widget(nullptr, "list", {0.5f, 0}, {880, 150}, {0, 200}, {0.5f, 0});
    auto* sv = view->AddComponent<ScrollView>();
    GameObject* content = s.scene.CreateObject("content", view);
    auto* crt = content->AddComponent<RectTransform>();
    crt->SetAnchors({0, 1}, {1, 1});
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    auto* grid = content->AddComponent<GridLayout>();
    grid->cellSize = {200, 100};
    grid->spacing = {20, 20};
    grid->columns = 4;
    sv->content = content;
    for (int i = 0; i < 8; ++i)
      s.WithImage(s.Widget(content, "cell" + std::to_string(i), {0, 0}, {1, 1}), kRed);
    listView = view;
  }

  Button* MakeIconButton(GameObject* parent, const std::string& name, Vec2 position, const char* sprite,
                         const char* icon) {
    Button* b = s.ButtonAt(parent, name, {0.5f, 0.5f}, {360, 120}, position);
    b->graphic()->SetSprite(sprite);
    GameObject* iconObject = s.Widget(b->gameObject(), name + "Icon", {0.5f, 0.5f}, {90, 90});
    Image* img = iconObject->AddComponent<Image>();
    img->SetSprite(icon);
    img->preserveAspect = true;
    return b;
  }

  // Renders one frame into a target of the screen's size and returns the target.
  OffscreenTarget& Draw() {
    target = std::make_unique<OffscreenTarget>(static_cast<int>(size.x), static_cast<int>(size.y));
    render->SetTarget(target.get());
    s.scene.Frame(1 / 60.0f);
    return *target;
  }
  Vec2 ScreenOf(GameObject* o, Vec2 fraction) {
    Rect r = o->GetComponent<RectTransform>()->screenRect();
    return {r.x + r.width * fraction.x, r.y + r.height * fraction.y};
  }
  Color8 PixelAt(Vec2 p) { return target->Pixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

  UiScene s;
  Vec2 size;
  RenderSystem* render;
  std::unique_ptr<OffscreenTarget> target;
  GameObject* panel;
  GameObject* marker;
  GameObject* hidden;
  GameObject* listView;
  Button* play;
  Button* locked;
};

class UiDrawTest : public ::testing::TestWithParam<Vec2> {};

TEST_P(UiDrawTest, SampleScreenDrawsWidgetsWhereTheLayoutPutsThem) {
  SampleScreen screen(GetParam());
  OffscreenTarget& target = screen.Draw();
  ASSERT_TRUE(target.ok());
  std::string png = ::testing::TempDir() + "ui_sample_" + std::to_string(target.width()) + "x" +
                    std::to_string(target.height()) + ".png";
  EXPECT_TRUE(target.SavePng(png));
  std::cout << "sample UI written to " << png << "\n";

  // The UI gives the render system its layout size.
  EXPECT_EQ(screen.s.ui.screenSize(), GetParam());
  // Plain colours: the backdrop, the panel (away from its label and buttons), the marker.
  EXPECT_TRUE(Near(screen.PixelAt({2, static_cast<float>(target.height()) * 0.5f}), kBackdrop));
  EXPECT_TRUE(Near(screen.PixelAt(screen.ScreenOf(screen.panel, {0.1f, 0.3f})), kPanel));
  EXPECT_TRUE(Near(screen.PixelAt(screen.ScreenOf(screen.marker, {0.5f, 0.5f})), kRed));
  // Rounded corners: the very corner of the panel and of the marker show the backdrop.
  EXPECT_TRUE(Near(screen.PixelAt(screen.ScreenOf(screen.marker, {0.01f, 0.01f})), kBackdrop));
  EXPECT_TRUE(Near(screen.PixelAt(screen.ScreenOf(screen.panel, {0.002f, 0.002f})), kBackdrop));
  const float f = screen.s.canvas->scaleFactor();
  // The nine-slice pieces of the panel meet without a seam, whatever the scale factor.
  Rect panelRect = screen.panel->GetComponent<RectTransform>()->screenRect();
  int seams = 0;
  for (int x = static_cast<int>(panelRect.x + 30 * f); x < static_cast<int>(panelRect.x + 200 * f); ++x)
    if (Brightness(target.Pixel(x, static_cast<int>(panelRect.y + panelRect.height * 0.3f))) < 150) ++seams;
  for (int y = static_cast<int>(panelRect.y + 30 * f); y < static_cast<int>(panelRect.y + 200 * f); ++y)
    if (Brightness(target.Pixel(static_cast<int>(panelRect.x + panelRect.width * 0.1f), y)) < 150) ++seams;
  EXPECT_EQ(seams, 0);
  // Scale 0 draws nothing: the backdrop shows where the hidden square would be.
  Rect hiddenRect = screen.hidden->GetComponent<RectTransform>()->screenRect();
  EXPECT_EQ(hiddenRect.width, 0);
  EXPECT_TRUE(Near(screen.PixelAt({static_cast<float>(target.width()) - 110 * f,
                                   static_cast<float>(target.height()) - 110 * f}),
                   kBackdrop));

  // The greyed button has lost most of its colour at the same place of the same sprite.
  Color8 normal = screen.PixelAt(screen.ScreenOf(screen.play->gameObject(), {0.2f, 0.5f}));
  Color8 greyed = screen.PixelAt(screen.ScreenOf(screen.locked->gameObject(), {0.2f, 0.5f}));
  EXPECT_GT(Saturation(normal), 2 * Saturation(greyed))
      << "normal " << int(normal.r) << "," << int(normal.g) << "," << int(normal.b) << " greyed "
      << int(greyed.r) << "," << int(greyed.g) << "," << int(greyed.b);

  // Text: dark glyph pixels inside the label's rectangle on the light panel.
  Rect label = screen.panel->FindChild("label")->GetComponent<RectTransform>()->screenRect();
  int dark = 0;
  for (int y = static_cast<int>(label.y); y < static_cast<int>(label.yMax()); ++y)
    for (int x = static_cast<int>(label.x); x < static_cast<int>(label.xMax()); ++x)
      if (Brightness(target.Pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, static_cast<int>(label.width * label.height * 0.03f));

  // The list clips its second row: red above the viewport's bottom edge, backdrop below it.
  Rect view = screen.listView->GetComponent<RectTransform>()->screenRect();
  Rect cellRow2 = screen.listView->FindChild("content/cell4")->GetComponent<RectTransform>()->screenRect();
  ASSERT_GT(cellRow2.yMax(), view.yMax());
  EXPECT_TRUE(Near(screen.PixelAt({cellRow2.center().x, view.yMax() - 3}), kRed));
  EXPECT_TRUE(Near(screen.PixelAt({cellRow2.center().x, view.yMax() + 3}), kBackdrop));
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, UiDrawTest, ::testing::Values(Vec2{540, 960}, Vec2{720, 1560}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                  std::to_string(static_cast<int>(info.param.y));
                         });

TEST(UiDrawScaleTest, ScaledTextDrawsAtAStableRasterSize) {
  SampleScreen screen({540, 960});
  OffscreenTarget& target = screen.Draw();
  ASSERT_TRUE(target.ok());
  // Shrinking the panel as a press tween does: the label stays inside the shrunken panel.
  screen.panel->transform().SetLocalScale({0.8f, 0.8f, 1});
  screen.s.scene.Frame(1 / 60.0f);
  Rect label = screen.panel->FindChild("label")->GetComponent<RectTransform>()->screenRect();
  int dark = 0;
  for (int y = static_cast<int>(label.y); y < static_cast<int>(label.yMax()); ++y)
    for (int x = static_cast<int>(label.x); x < static_cast<int>(label.xMax()); ++x)
      if (Brightness(target.Pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 50);
  EXPECT_TRUE(target.SavePng(::testing::TempDir() + "ui_sample_scaled.png"));
}

}  // namespace
