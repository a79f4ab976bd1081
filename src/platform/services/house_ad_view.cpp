// House adverts drawn with the draw list: shapes, the UI sprites and text, laid out on the
// 1080 x 1920 reference fitted to the screen. The picture is an advert for the game itself.
#include "platform/services/house_ad_view.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/render/text.h"
#include "platform/render/texture_store.h"

namespace ink {

namespace {

constexpr float kRefWidth = 1080, kRefHeight = 1920;
constexpr float kCloseIcon = 112;   // reference units
constexpr float kCloseArea = 176;   // a finger-sized press area around the cross
constexpr float kCloseInset = 100;  // from the top and right edges to the cross' centre
constexpr float kBannerHeight = 150;
constexpr float kPi = 3.14159265f;

constexpr Color Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}
constexpr Color kInk = Hex(0x1d1d22);
constexpr Color kPaper = Hex(0xfffdf7);
constexpr Color kBackdrop = Hex(0x1d2740);
constexpr Color kVideoBackdrop = Hex(0x141a26);
constexpr Color kSky = Hex(0xe4f0fb);
constexpr Color kGrass = Hex(0x7fcb4d);
constexpr Color kSoil = Hex(0x5f9e3a);
constexpr Color kYellow = Hex(0xffc93c);
constexpr Color kGreen = Hex(0x3fae49);
constexpr Color kLine = Hex(0x2a64d6);
constexpr Color kMetal = Hex(0x3b4048);
constexpr Color kSpark = Hex(0xffb020);
constexpr Color kHazard = Hex(0xff7a2e);
constexpr Color kMuted = Hex(0x9aa3b5);
constexpr Color kRingTrack = Hex(0x3e4350);  // opaque: a translucent stroke shows its joins

// Everything below draws in reference units through this.
struct Pen {
  DrawList& list;
  const RenderFrame& frame;
  float u;      // pixels per unit
  Vec2 origin;  // pixel position of the reference point (0, 0)

  Vec2 P(float x, float y) const { return {origin.x + x * u, origin.y + y * u}; }
  Rect R(float x, float y, float w, float h) const {
    return {origin.x + x * u, origin.y + y * u, w * u, h * u};
  }
  // A rectangle of size (w, h) centred on (x, y).
  Rect C(float x, float y, float w, float h) const { return R(x - w / 2, y - h / 2, w, h); }

  void Fill(const Rect& r, Color c) const { list.AddRect(r, c); }
  void Round(const Rect& r, float radius, Color c) const { list.AddRoundedRect(r, radius * u, c); }
  void Disc(float x, float y, float r, Color c) const { list.AddCircle(P(x, y), r * u, c); }
  void Line(std::initializer_list<Vec2> pts, float width, Color c, bool closed = false) const {
    std::vector<Vec2> px;
    for (Vec2 p : pts) px.push_back(P(p.x, p.y));
    list.AddPolyline(px, width * u, c, closed);
  }
  // An arc of a circle, angles in degrees clockwise from the top.
  void Arc(float x, float y, float r, float from, float to, float width, Color c) const {
    if (to - from <= 0) return;
    int n = std::max(8, int((to - from) / 4));
    std::vector<Vec2> px;
    for (int i = 0; i <= n; ++i) {
      float a = (from + (to - from) * float(i) / float(n)) * kPi / 180;
      px.push_back(P(x + r * std::sin(a), y - r * std::cos(a)));
    }
    list.AddPolyline(px, width * u, c, false);
  }
  // A sprite `w` units wide at its own proportions, centred on (x, y).
  void Sprite(const char* path, float x, float y, float w, Color tint = Color::White()) const {
    Vec2 natural;
    if (!frame.textures.SpriteSize(path, natural) || natural.x <= 0) return;
    float h = w * natural.y / natural.x;
    Rect r = C(x, y, w, h);
    TextureHandle tex = frame.textures.Sprite(path, int(std::ceil(r.width)), int(std::ceil(r.height)));
    if (tex) list.AddRect(r, tint, tex);
  }
  void Text(const std::string& s, float x, float y, float size, Color c, bool bold = true,
            TextAlign align = TextAlign::Center) const {
    TextStyle style;
    style.pixelSize = size * u;
    style.color = c;
    style.align = align;
    style.valign = TextVAlign::Middle;
    style.bold = bold;
    frame.text.Draw(list, s, P(x, y), style);
  }
  // A small rounded label in the top-left corner that says what this is.
  void Badge(const std::string& s, float x, float y, float w) const {
    Round(R(x, y, w, 64), 32, kYellow);
    Text(s, x + w / 2, y + 33, 36, kInk);
  }
};

int CeilSeconds(float s) { return std::max(0, int(std::ceil(s - 1e-4f))); }

// The close control: the cross once it takes presses, before that the seconds until it does.
void DrawClose(const Pen& pen, const HouseAdLayout& layout, const HouseAdOverlay& o) {
  if (o.closeVisible) {
    Rect r = layout.closeIcon;
    Vec2 natural;
    if (pen.frame.textures.SpriteSize("ui/cross.svg", natural)) {
      TextureHandle tex =
          pen.frame.textures.Sprite("ui/cross.svg", int(std::ceil(r.width)), int(std::ceil(r.height)));
      if (tex) {
        pen.list.AddRect(r, Color::White(), tex);
        return;
      }
    }
    // Without the sprite: a plain cross on a disc.
    Vec2 c = r.center();
    float s = r.width * 0.22f;
    pen.list.AddCircle(c, r.width / 2, kHazard);
    Vec2 a[2] = {{c.x - s, c.y - s}, {c.x + s, c.y + s}};
    Vec2 b[2] = {{c.x - s, c.y + s}, {c.x + s, c.y - s}};
    pen.list.AddPolyline(a, r.width * 0.1f, Color::White());
    pen.list.AddPolyline(b, r.width * 0.1f, Color::White());
    return;
  }
  Vec2 c = layout.closeIcon.center();
  pen.list.AddCircle(c, layout.closeIcon.width * 0.42f, Color(0, 0, 0, 0.35f));
  TextStyle style;
  style.pixelSize = 52 * pen.u;
  style.color = Color(1, 1, 1, 0.9f);
  style.align = TextAlign::Center;
  style.valign = TextVAlign::Middle;
  style.bold = true;
  pen.frame.text.Draw(pen.list, std::to_string(CeilSeconds(o.secondsUntilClose)), c, style);
}

// The advertised game in one picture: a stick figure, a falling bomb, and the drawn line that
// shields the figure.
void DrawScene(const Pen& pen, float cx, float cy) {
  const float w = 840, h = 760;
  const float left = cx - w / 2, top = cy - h / 2;
  pen.Round(pen.C(cx, cy, w + 14, h + 14), 46, kInk);
  pen.Round(pen.C(cx, cy, w, h), 40, kSky);
  // Ground: grass over soil along the bottom, the card's rounded corners kept.
  pen.list.PushClipRect(pen.R(left, top + h - 170, w, 170));
  pen.Round(pen.C(cx, cy, w, h), 40, kSoil);
  pen.list.PopClipRect();
  pen.Fill(pen.R(left, top + h - 170, w, 44), kGrass);

  // The stick figure standing on the grass.
  const float fx = cx - 120, feet = top + h - 170;
  const float ink = 16;
  pen.Line({{fx - 55, feet}, {fx, feet - 120}, {fx + 55, feet}}, ink, kInk);              // legs
  pen.Line({{fx, feet - 120}, {fx, feet - 270}}, ink, kInk);                              // body
  pen.Line({{fx - 80, feet - 170}, {fx, feet - 240}, {fx + 80, feet - 170}}, ink, kInk);  // arms
  pen.Disc(fx, feet - 322, 56, kInk);
  pen.Disc(fx, feet - 322, 46, Color::White());
  pen.Disc(fx - 17, feet - 332, 7, kInk);
  pen.Disc(fx + 17, feet - 332, 7, kInk);
  pen.Arc(fx, feet - 332, 26, 120, 240, 6, kInk);  // smile

  // The drawn line: one thick blue stroke arched over the figure.
  pen.Arc(fx + 20, feet - 260, 215, -80, 80, 30, kLine);

  // The bomb, falling from the upper right, bounced off the line.
  const float bx = cx + 230, by = top + 200;
  pen.Line({{bx + 60, by - 150}, {bx + 20, by - 95}}, 8, kMuted);
  pen.Line({{bx + 120, by - 120}, {bx + 80, by - 65}}, 8, kMuted);
  pen.Disc(bx, by, 86, kInk);
  pen.Disc(bx, by, 78, kMetal);
  pen.Disc(bx - 26, by - 28, 18, Color(1, 1, 1, 0.25f));
  pen.Round(pen.C(bx + 42, by - 72, 56, 44), 8, kInk);
  pen.Line({{bx + 58, by - 92}, {bx + 82, by - 130}, {bx + 112, by - 136}}, 8, kInk);  // fuse
  pen.Disc(bx + 116, by - 138, 26, kHazard);
  pen.Disc(bx + 116, by - 138, 14, kSpark);
}

void DrawInterstitial(const Pen& pen, const HouseAdLayout& layout, const HouseAdOverlay& o, float H) {
  pen.list.AddRect(layout.screen, kBackdrop);
  const float hUnits = H / pen.u;
  const float cx = kRefWidth / 2, cy = hUnits / 2;
  pen.Round(pen.R(36, 36, kRefWidth - 72, hUnits - 72), 48, kPaper);
  pen.Badge("Advert", 84, 84, 200);

  pen.Sprite("ui/title_banner.svg", cx, cy - 650, 900);
  pen.Text("Inkshield", cx, cy - 650 - 18, 104, Color::White());
  DrawScene(pen, cx, cy - 60);
  pen.Text("Draw one line. Save them all.", cx, cy + 410, 56, kInk);
  for (int i = -1; i <= 1; ++i) pen.Sprite("ui/star.svg", cx + i * 130.0f, cy + 530, 110);
  pen.Sprite("ui/button_primary.svg", cx, cy + 700, 480);
  pen.Text("Play now", cx, cy + 690, 58, Color::White());
  DrawClose(pen, layout, o);
}

void DrawRewarded(const Pen& pen, const HouseAdLayout& layout, const HouseAdOverlay& o, float H,
                  float duration) {
  pen.list.AddRect(layout.screen, kVideoBackdrop);
  const float hUnits = H / pen.u;
  const float cx = kRefWidth / 2, cy = hUnits / 2;
  pen.Badge("Rewarded video", 84, 84, 380);
  pen.Sprite("ui/video.svg", cx, cy - 380, 440);
  pen.Text("Inkshield", cx, cy - 650, 96, Color::White());

  const float rx = cx, ry = cy + 150, r = 170;
  pen.Arc(rx, ry, r, 0, 360, 26, kRingTrack);
  if (o.rewardEarned) {
    pen.Arc(rx, ry, r, 0, 360, 26, kGreen);
    pen.Sprite("ui/tick.svg", rx, ry, 220);
    pen.Text("Reward earned!", cx, cy + 430, 64, Color::White());
    pen.Text("Close the video to collect it.", cx, cy + 510, 44, kMuted, false);
  } else {
    float done = duration > 0 ? math::Clamp01(1 - o.rewardSecondsLeft / duration) : 1;
    pen.Arc(rx, ry, r, 0, 360 * done, 26, kYellow);
    const int left = CeilSeconds(o.rewardSecondsLeft);
    pen.Text(std::to_string(left), rx, ry, 150, Color::White());
    pen.Text("Reward in " + std::to_string(left) + " s", cx, cy + 430, 64, Color::White());
    pen.Text(o.earlyCloseRewarded ? "You get the reward even if you close it now."
                                  : "Closing now ends the video without a reward.",
             cx, cy + 510, 40, kMuted, false);
  }
  DrawClose(pen, layout, o);
}

void DrawBanner(const Pen& pen, const HouseAdLayout& layout) {
  const Rect& b = layout.banner;
  pen.list.AddRect(b, kYellow);
  pen.list.AddRect({b.x, b.y, b.width, std::max(1.0f, 5 * pen.u)}, kInk);
  // Reference units of the strip: its top-left is the origin for what follows.
  Pen strip{pen.list, pen.frame, pen.u, {b.x, b.y}};
  const float mid = kBannerHeight / 2 + 2;
  strip.Round(strip.R(30, mid - 28, 84, 56), 14, kInk);
  strip.Text("Ad", 72, mid, 34, Color::White());
  strip.Sprite("ui/star.svg", 180, mid, 86);
  strip.Text("Inkshield", 240, mid - 24, 44, kInk, true, TextAlign::Left);
  strip.Text("Draw one line. Save them all.", 240, mid + 26, 36, kInk, false, TextAlign::Left);
}

}  // namespace

HouseAdLayout LayoutHouseAd(const HouseAdOverlay& overlay, int width, int height) {
  HouseAdLayout l;
  const float W = float(std::max(width, 1)), H = float(std::max(height, 1));
  l.unit = std::min(W / kRefWidth, H / kRefHeight);
  l.screen = {0, 0, W, H};
  const float u = l.unit;
  const Vec2 c{W - kCloseInset * u, kCloseInset * u};
  l.closeIcon = {c.x - kCloseIcon * u / 2, c.y - kCloseIcon * u / 2, kCloseIcon * u, kCloseIcon * u};
  if (overlay.kind != HouseAdOverlay::Kind::None && overlay.closeVisible)
    l.close = {c.x - kCloseArea * u / 2, c.y - kCloseArea * u / 2, kCloseArea * u, kCloseArea * u};
  if (overlay.banner) {
    const float h = kBannerHeight * u;
    l.banner = overlay.bannerPosition == BannerPosition::Top ? Rect(0, 0, W, h) : Rect(0, H - h, W, h);
  }
  return l;
}

HouseAdView::HouseAdView(Scene& scene, HouseAdService& ads, HouseAdTimings timings)
    : scene_(scene), ads_(ads), timings_(timings), alive_(std::make_shared<bool>(true)) {
  EnsureOverlay();
}

HouseAdView::~HouseAdView() {
  // The render system may be gone already (systems go in any order): leave the overlay inert.
  *alive_ = false;
}

bool HouseAdView::advertShown() const { return ads_.Overlay().kind != HouseAdOverlay::Kind::None; }

Vec2 HouseAdView::ScreenSize() const {
  if (const RenderSystem* rs = scene_.GetSystem<RenderSystem>())
    return {float(rs->screenWidth()), float(rs->screenHeight())};
  return {kRefWidth, kRefHeight};
}

HouseAdLayout HouseAdView::Layout() const {
  Vec2 s = ScreenSize();
  return LayoutHouseAd(ads_.Overlay(), int(s.x), int(s.y));
}

bool HouseAdView::HandlePress(Vec2 screenPos, int64_t device) {
  const HouseAdLayout layout = Layout();
  if (advertShown()) {
    swallowed_.insert(device);
    if (layout.close.Contains(screenPos)) ads_.Close();
    return true;
  }
  if (layout.banner.Contains(screenPos)) {
    swallowed_.insert(device);
    return true;
  }
  return false;
}

bool HouseAdView::HandleMove(int64_t device) const { return swallowed_.count(device) > 0; }

bool HouseAdView::HandleRelease(int64_t device) { return swallowed_.erase(device) > 0; }

void HouseAdView::ReadInput(Scene& scene) {
  EnsureOverlay();  // a render system added after this one draws the advert from its first frame
  const Input* input = scene.GetSystem<Input>();
  if (!input || !input->GetPointerDown() || !advertShown()) return;
  if (Layout().close.Contains(input->pointerPosition())) ads_.Close();
}

void HouseAdView::Render(Scene&) { EnsureOverlay(); }

void HouseAdView::EnsureOverlay() {
  RenderSystem* rs = scene_.GetSystem<RenderSystem>();
  if (!rs || rs == overlayOwner_) return;
  overlayId_ = rs->AddOverlay(
      [alive = alive_, this](DrawList& list, const RenderFrame& frame) {
        if (*alive) Draw(list, frame);
      },
      kOverlayOrder);
  overlayOwner_ = rs;
}

void HouseAdView::Draw(DrawList& list, const RenderFrame& frame) const {
  const HouseAdOverlay& o = ads_.Overlay();
  if (o.kind == HouseAdOverlay::Kind::None && !o.banner) return;
  const HouseAdLayout layout = LayoutHouseAd(o, frame.width, frame.height);
  // The reference area is centred horizontally; its height follows the screen.
  const float u = layout.unit;
  const Pen pen{list, frame, u, {(float(frame.width) - kRefWidth * u) / 2, 0}};
  const float H = float(frame.height);
  // A full-screen advert covers the banner, as the mediation services do.
  switch (o.kind) {
    case HouseAdOverlay::Kind::Interstitial:
      DrawInterstitial(pen, layout, o, H);
      return;
    case HouseAdOverlay::Kind::Rewarded:
      DrawRewarded(pen, layout, o, H, timings_.rewardedDuration);
      return;
    case HouseAdOverlay::Kind::None:
      break;
  }
  if (o.banner) DrawBanner(pen, layout);
}

}  // namespace ink
