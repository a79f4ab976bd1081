// The victory popup: the tick pops in, holds, the backdrop darkens and the box with the next-level
// control grows in last. Its next-level control moves on after a possible interstitial.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Image;

class VictoryPanel : public Component {
  INK_COMPONENT(VictoryPanel)

 public:
  static constexpr float kStep = 0.25f;       // seconds of each tween of the entrance
  static constexpr float kBoxDelay = 1.0f;    // the box starts growing this long after the backdrop
  static constexpr float kBackdropAlpha = 0.8f;

  // Runs the entrance from the start: tick and box at scale 0, backdrop transparent.
  void Active();
  // The next-level control: after the interstitial (or at once) hides this popup and loads the
  // following level.
  void NextLevel();

  void Reflect(FieldVisitor& v) override;

 private:
  Ref<GameObject> Tick;
  Ref<GameObject> SuccessTable;
  Ref<Image> Panel;
};

}  // namespace ink
