// Title idle loop.
#include "screens/title_idle.h"

#include <cmath>

#include "platform/core/math.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"

namespace ink {

// Animates the title pieces each frame from scene time alone: sine waves drive the scales and the
// sway, and LineDrawn drives the ink line. Start has to record the line's full width and left end
// first, because Update overwrites both its size and its position.
INK_REGISTER_COMPONENT(TitleIdle);

namespace {
constexpr float kTau = 6.2831853f;
}

void TitleIdle::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("Figure", Figure);
  v.Field("Bomb", Bomb);
  v.Field("Spark", Spark);
  v.Field("Line", Line);
  v.Field("Play", Play);
}

// The k * (2 - k) part draws fast and slows towards the end; the last factor stays 1 until the
// final 0.6 s, then falls to 0. At t = 0.6, k is 0.5 and the share 0.75; at t = 3.7 the share is
// 0.5.
float TitleIdle::LineDrawn(float t) {
  t = std::fmod(std::max(t, 0.f), kLoopSeconds);
  const float k = math::Clamp01(t / kDrawSeconds);
  return k * (2 - k) * math::Clamp01((kLoopSeconds - t) / kWipeSeconds);
}

void TitleIdle::Start() {
  if (!Line) return;
  // The line grows from its left end: remember where that end is and how long it gets.
  lineWidth_ = Line->sizeDelta.x;
  lineLeft_ = Line->anchoredPosition().x - lineWidth_ * (Line->pivot.x);
}

void TitleIdle::Update() {
  const float t = float(scene().time().time);
  if (Figure) {
    const float breath = 1 + 0.025f * std::sin(t * kTau / 2.4f);
    // The width shrinks as the height grows: at height 1.025 it is about 0.988.
    Figure->transform().SetLocalScale({1 / std::sqrt(breath), breath, 1});
  }
  if (Bomb) Bomb->transform().SetLocalEulerAngles({0, 0, 4 * std::sin(t * kTau / 1.6f)});
  if (Spark) {
    // A flicker that never settles: two unrelated waves.
    const float flicker = 0.75f + 0.25f * std::sin(t * 37.f) * std::sin(t * 23.f + 1.3f);
    Spark->transform().SetLocalScale({flicker, flicker, 1});
    Spark->transform().SetLocalEulerAngles({0, 0, std::fmod(t * 240.f, 360.f)});
  }
  if (Line && lineWidth_ > 0) {
    // The width never drops below the line's own height, even when the drawn share is 0.
    const float width = std::max(Line->sizeDelta.y, lineWidth_ * LineDrawn(t));
    Line->sizeDelta.x = width;
    // Shifting by width * pivot pins the left end: with pivot 0.5 and width 200, the pivot sits
    // 100 right of lineLeft_.
    Line->SetAnchoredPosition({lineLeft_ + width * Line->pivot.x, Line->anchoredPosition().y});
  }
  if (Play) {
    const float pulse = 1 + 0.045f * std::sin(t * kTau / 1.3f);
    Play->transform().SetLocalScale({pulse, pulse, 1});
  }
}

}  // namespace ink
