// The victory popup: the tick pops in, holds, the backdrop darkens and the box with the next-level
// control grows in last. Its next-level control moves on after a possible interstitial.
#pragma once
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace ink {

class Image;
class Text;

class VictoryPanel : public Component {
  INK_COMPONENT(VictoryPanel)

 public:
  static constexpr float kStep = 0.25f;     // seconds of each tween of the entrance
  static constexpr float kBoxDelay = 1.0f;  // the box starts growing this long after the backdrop
  static constexpr float kBackdropAlpha = 0.8f;

  static constexpr float kShieldStep = 0.3f;  // seconds between two shields flying in
  static constexpr int kConfetti = 36;        // paper bits thrown when the box opens

  // Runs the entrance from the start: tick and box at scale 0, backdrop transparent. Once the
  // box is open the attempt's ink shields fly in one by one, each with the "shield" sound, and
  // confetti falls.
  void Active();
  // The next-level control: after the interstitial (or at once) hides this popup and loads the
  // following level.
  void NextLevel();
  // The replay control: after the interstitial (or at once) the same level loads again.
  void PlayAgain();
  // The level-list control: closes the popup over the judged level and opens the level list.
  void ShowLevelPanel();

  // The shields the open popup shows earned (the attempt's rating).
  int shownShields() const { return shownShields_; }

  void Reflect(FieldVisitor& v) override;

 private:
  Ref<GameObject> Tick;
  Ref<GameObject> SuccessTable;
  Ref<Image> Panel;
  // Template data: the three shield pictures, left to right, and their two looks.
  std::vector<Ref<Image>> Shields;
  std::string fullShield = "ui/shield_full.svg";
  std::string emptyShield = "ui/shield_empty.svg";
  Ref<GameObject> Confetti;  // the layer the paper bits are thrown into
  Ref<Text> Info;            // a line that reads the rating

  void ShowShields();
  void ThrowConfetti();
  int shownShields_ = 0;
};

}  // namespace ink
