// The settings popup: sliding toggles for music and sound effects, a rate-the-game button and a
// close control.
#pragma once
#include <string>

#include "platform/scene/component.h"

namespace ink {

class Button;

class Setting : public Component {
  INK_COMPONENT(Setting)

 public:
  static inline Setting* instance = nullptr;
  static constexpr float kKnobTravel = 40;  // canvas units either side of the toggle's centre
  static constexpr float kKnobSeconds = 0.25f;

  // Shows the popup and redraws both toggles.
  void Active();
  void Exit();
  void MusicChange();
  void SoundChange();
  // Sends the player to rate the game, then hides the rate button.
  void RateGame();

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void CheckBTN();
  void DrawToggle(const Ref<Button>& toggle, bool on);

  Ref<Button> MusicBTN;
  Ref<Button> SoundBTN;
  std::string OnSprite = "ui/toggle_knob_on.svg";
  std::string OffSprite = "ui/toggle_knob_off.svg";
  Ref<GameObject> RateBTN;
};

}  // namespace ink
