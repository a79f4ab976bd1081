// One button of the level selection screen: shows its level number, plays that level when
// pressed, and is greyed and not pressable above the highest level reached.
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/ui/pointer_events.h"

namespace ink {

class Image;
class Text;

// A tap on a locked button shakes it with the "locked" sound; the current level wears a ring;
// a finished level shows its best ink shields.
class LevelBTN : public Component, public PointerDownHandler, public PointerUpHandler {
  INK_COMPONENT(LevelBTN)

 public:
  static constexpr Color kUnlockedTint{1, 1, 1, 1};
  static constexpr Color kLockedTint{0.5f, 0.5f, 0.5f, 1};

  int ID = 0;  // the level number, from 1

  // The press: plays level ID and closes the level selection screen.
  void PlayLevel();
  // Unlocked when ID is at most the highest level reached, else locked.
  void CheckLevel();

  bool locked() const;
  bool current() const;
  bool shaking() const { return shaking_; }

  static constexpr float kShakeSeconds = 0.4f;
  static constexpr float kShakeDegrees = 12;
  // The press moved less than this (screen pixels) before the release: a tap, not a scroll.
  static constexpr float kTapSlop = 24;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

 private:
  void Unlock();
  void Lock();

  Ref<Text> text;
  // Shown while the button is locked, so the lock reads without relying on the grey alone.
  Ref<GameObject> lockIcon;
  Ref<GameObject> currentMark;      // shown on the level played now
  std::vector<Ref<Image>> shields;  // the best rating, left to right; hidden until won
  std::string fullShield = "ui/shield_full.svg";
  std::string emptyShield = "ui/shield_empty.svg";

  void Shake();
  Vec2 downAt_;
  bool shaking_ = false;
};

}  // namespace ink
