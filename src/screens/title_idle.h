// The home screen's idle loop, so the title never stands still: the figure breathes, the bomb's
// fuse sparks and the bomb sways, the ink line draws itself, holds and fades, and PLAY pulses.
// Pure decoration driven by game time; it changes nothing the game reads.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class RectTransform;

class TitleIdle : public Component {
  INK_COMPONENT(TitleIdle)

 public:
  static constexpr float kLoopSeconds = 4.0f;  // one draw, hold and fade of the line
  static constexpr float kDrawSeconds = 1.2f;
  static constexpr float kWipeSeconds = 0.6f;

  // Template data.
  Ref<RectTransform> Figure;
  Ref<RectTransform> Bomb;
  Ref<RectTransform> Spark;
  Ref<RectTransform> Line;
  Ref<RectTransform> Play;

  // Share of the line drawn at `t` seconds into the loop: drawn, held, then wiped away.
  static float LineDrawn(float t);

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  float lineWidth_ = 0;
  float lineLeft_ = 0;
};

}  // namespace ink
