// The house adverts on screen: draws HouseAdService's overlay state over the whole frame (an
// interstitial panel, a rewarded video's countdown, the banner strip) and applies the pointer
// rules while an advert is up: a press on the close control closes it, every other press is
// swallowed, so that nothing under the advert reacts.
#pragma once
#include <cstdint>
#include <memory>
#include <set>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/scene/scene.h"
#include "platform/services/house_ad_service.h"

namespace ink {

class RenderSystem;
struct RenderFrame;

// Where the advert's parts sit on a screen of a given pixel size (y down, origin top-left).
// Drawing and hit tests use the same layout, so the close control takes presses where it shows.
struct HouseAdLayout {
  float unit = 1;  // pixels per unit of the 1080 x 1920 reference, fitted to the screen
  Rect screen;
  Rect close;      // the close control's press area; empty when it takes no presses
  Rect closeIcon;  // where the cross is drawn (inside `close`)
  Rect banner;     // the banner strip; empty when no banner is up
};
HouseAdLayout LayoutHouseAd(const HouseAdOverlay& overlay, int width, int height);

class HouseAdView final : public System {
 public:
  // Draws above the UI canvases (UI::kOverlayOrder = 100).
  static constexpr int kOverlayOrder = 200;
  // The device id of the mouse and of scripted pointers (as Input reports them).
  static constexpr int64_t kMouse = -1;

  // `ads` must outlive this system; `timings` are those `ads` was made with (for the rewarded
  // video's progress ring). The overlay is registered with the scene's RenderSystem at once, or
  // in the first frame after one has been added.
  HouseAdView(Scene& scene, HouseAdService& ads, HouseAdTimings timings = {});
  ~HouseAdView() override;
  HouseAdView(const HouseAdView&) = delete;
  HouseAdView& operator=(const HouseAdView&) = delete;

  // Appends the advert to `list` for a frame of `frame.width` x `frame.height` pixels. Nothing
  // when no advert and no banner is up.
  void Draw(DrawList& list, const RenderFrame& frame) const;

  // Raw pointer events in screen pixels, before they reach the game's Input: the window's event
  // pump asks and drops the events for which these return true. A press while an interstitial or
  // rewarded video is up, or on the banner, is swallowed (and closes the advert when it is on
  // the close control); the moves and the release of a swallowed press are swallowed too. A
  // finger that was already down when the advert came up keeps reaching the game.
  bool HandlePress(Vec2 screenPos, int64_t device = kMouse);
  bool HandleMove(int64_t device = kMouse) const;
  bool HandleRelease(int64_t device = kMouse);

  // An interstitial or a rewarded video is on screen.
  bool advertShown() const;
  // The layout for the scene's current screen size.
  HouseAdLayout Layout() const;

  // Without the event pump's filter, presses that Input reports on the close control still
  // close the advert (they then reach the game as well).
  void ReadInput(Scene& scene) override;
  void Render(Scene& scene) override;

 private:
  void EnsureOverlay();
  Vec2 ScreenSize() const;

  Scene& scene_;
  HouseAdService& ads_;
  HouseAdTimings timings_;
  std::set<int64_t> swallowed_;  // devices whose current press the advert took
  int overlayId_ = 0;
  const RenderSystem* overlayOwner_ = nullptr;
  std::shared_ptr<bool> alive_;  // cleared when this system goes; the overlay checks it
};

}  // namespace ink
