// A level button: its number, its lock and its press.
#include "screens/level_btn.h"

#include <cmath>
#include <string>

#include "flow/datacontroll.h"
#include "flow/flow_hooks.h"
#include "flow/game_play_controll.h"
#include "flow/game_services.h"
#include "flow/shields.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/time/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/level_panel.h"

namespace ink {

// Draws one level's state and handles its press. CheckLevel derives the lock, the current mark and
// the shields from saved progress, and has to run again when that progress changes. The lock is
// held in the Button's pressable flag, which locked() reads back. Pointer events are handled
// separately from the press, so a locked button can still answer a tap with a shake.
INK_REGISTER_COMPONENT(LevelBTN);
INK_REGISTER_OPERATION(LevelBTN, PlayLevel);
INK_REGISTER_OPERATION(LevelBTN, CheckLevel);

void LevelBTN::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("ID", ID);
  v.Field("text", text);
  v.Field("lockIcon", lockIcon);
  v.Field("currentMark", currentMark);
  v.Field("shields", shields);
  v.Field("fullShield", fullShield);
  v.Field("emptyShield", emptyShield);
}

void LevelBTN::Start() {
  // The label is written once, so ID must be set before Start runs.
  if (text) text->SetText(std::to_string(ID));
}

void LevelBTN::PlayLevel() {
  if (GamePlayControll::instance) GamePlayControll::instance->PlayLevel(ID);
  if (LevelPanel::instance) LevelPanel::instance->SetActive(false);
}

void LevelBTN::CheckLevel() {
  // Without a Datacontroll only level 1 counts as reached.
  const int reached = Datacontroll::instance ? Datacontroll::instance->MaxLevel() : 1;
  if (ID <= reached)
    Unlock();
  else
    Lock();
  if (currentMark) currentMark->SetActive(current());
  GameServices* services = GameServices::Of(scene());
  const int best = services && services->prefs ? ShieldRecord(*services->prefs).Best(ID) : 0;
  for (size_t i = 0; i < shields.size(); ++i) {
    if (!shields[i]) continue;
    // With a best of 2 and three images, indexes 0 and 1 get the full sprite and index 2 the empty
    // one. A best of 0 hides the whole row.
    shields[i]->gameObject()->SetActive(best > 0);
    shields[i]->SetSprite(int(i) < best ? fullShield : emptyShield);
  }
}

bool LevelBTN::current() const { return Datacontroll::instance && Datacontroll::instance->Level() == ID; }

void LevelBTN::OnPointerDown(const PointerEventData& e) { downAt_ = e.position; }

void LevelBTN::OnPointerUp(const PointerEventData& e) {
  // A release exactly kTapSlop away from the press still counts as a tap.
  if (locked() && Vec2::Distance(e.position, downAt_) <= kTapSlop) Shake();
}

// A quick decaying wiggle: the grid owns the button's place, so it turns rather than moves.
void LevelBTN::Shake() {
  // One shake at a time: a second tween would set the same angle. The flag clears when the tween
  // completes.
  if (shaking_) return;
  shaking_ = true;
  if (SoundBoard* sound = FlowHooks::Sound(scene())) sound->PlaySound("locked");
  Ref<LevelBTN> self(this);
  Tween::Value(this, 0, 1, kShakeSeconds,
               [self](float k) {
                 if (!self) return;
                 // Three full swings whose size fades to nothing as k goes from 0 to 1. At k =
                 // 1/12 the angle is 12 * 11/12 = 11 degrees; at k = 0.25 it is 9 degrees the
                 // other way.
                 const float angle = kShakeDegrees * (1 - k) * std::sin(k * 6.2831853f * 3);
                 self->transform().SetLocalEulerAngles({0, 0, angle});
               })
      .SetEase(Ease::Linear)
      .OnComplete([self] {
        if (!self) return;
        // Sets the rest angle exactly, whatever rounding the last sine value carried.
        self->transform().SetLocalEulerAngles({0, 0, 0});
        self->shaking_ = false;
      });
}

void LevelBTN::Unlock() {
  if (Button* button = gameObject()->GetComponent<Button>()) button->pressable = true;
  if (Image* image = gameObject()->GetComponent<Image>()) image->SetColor(kUnlockedTint);
  if (lockIcon) lockIcon->SetActive(false);
}

// Must reverse the same three things Unlock sets, since CheckLevel may call either on a button in
// either state.
void LevelBTN::Lock() {
  if (Button* button = gameObject()->GetComponent<Button>()) button->pressable = false;
  if (Image* image = gameObject()->GetComponent<Image>()) image->SetColor(kLockedTint);
  if (lockIcon) lockIcon->SetActive(true);
}

bool LevelBTN::locked() const {
  const Button* button = gameObject()->GetComponent<Button>();
  // An object without a Button component counts as not locked, so it does not shake.
  return button && !button->pressable;
}

}  // namespace ink
