// One button of the level selection screen: shows its level number, plays that level when
// pressed, and is greyed and not pressable above the highest level reached.
#pragma once
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ink {

class Text;

class LevelBTN : public Component {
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

  void Reflect(FieldVisitor& v) override;
  void Start() override;

 private:
  void Unlock();
  void Lock();

  Ref<Text> text;
  // Shown while the button is locked, so the lock reads without relying on the grey alone.
  Ref<GameObject> lockIcon;
};

}  // namespace ink
