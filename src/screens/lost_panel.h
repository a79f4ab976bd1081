// The defeat popup: hides the in-game controls, pops in, and its replay control restarts the level
// after a possible interstitial.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Button;
class RectTransform;

class LostPanel : public Component {
  INK_COMPONENT(LostPanel)

 public:
  static constexpr float kStep = 0.25f;  // seconds of the two entrance tweens

  // Opens the popup over the level (the in-game controls disappear until the next load).
  void Active();
  // The replay control: after the interstitial (or at once) the same level loads again and the
  // popup hides.
  void PlayAgain();
  // The hint control: the level starts again (after the interstitial a replay offers) and the
  // in-game panel's hint is bought for it, star or video as usual.
  void ShowHint();
  // The skip control: asks first (SkipConfirm), then skips through the in-game panel.
  void AskSkip();

  void Reflect(FieldVisitor& v) override;

 private:
  Ref<RectTransform> Xpopup;
  Ref<Button> ResetBTN;
};

}  // namespace ink
