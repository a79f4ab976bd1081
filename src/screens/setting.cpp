// Settings popup: the two switches with their knobs, and the rate button.
#include "screens/setting.h"

#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/time/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "screens/audio_controll.h"
#include "services/rate_panel.h"

namespace ink {

// Opens and closes the settings popup and flips the two audio switches, whose state lives in
// AudioControll rather than here. Each press changes and saves the flag there first; CheckBTN then
// reads both flags back and DrawToggle moves the knobs, so the picture follows the stored state.
// The rate button disappears at start when the game already counts as rated, or after a press.
INK_REGISTER_COMPONENT(Setting);
INK_REGISTER_OPERATION(Setting, Active);
INK_REGISTER_OPERATION(Setting, Exit);
INK_REGISTER_OPERATION(Setting, MusicChange);
INK_REGISTER_OPERATION(Setting, SoundChange);
INK_REGISTER_OPERATION(Setting, RateGame);

void Setting::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("MusicBTN", MusicBTN);
  v.Field("SoundBTN", SoundBTN);
  v.Field("OnSprite", OnSprite);
  v.Field("OffSprite", OffSprite);
  v.Field("RateBTN", RateBTN);
}

void Setting::Awake() { ClaimSingleton(instance, this); }

void Setting::Start() {
  if (instance != this) return;
  if (RatePanel::instance && RatePanel::instance->rated() && RateBTN) RateBTN->SetActive(false);
}

void Setting::OnDestroy() { ReleaseSingleton(instance, this); }

void Setting::Active() {
  gameObject()->SetActive(true);
  CheckBTN();
}

void Setting::Exit() { gameObject()->SetActive(false); }

// With no AudioControll nothing flips, and CheckBTN below logs the error.
void Setting::MusicChange() {
  if (AudioControll* audio = AudioControll::instance) {
    audio->musicon = !audio->musicon;
    audio->SaveValue();
  }
  CheckBTN();
}

void Setting::SoundChange() {
  if (AudioControll* audio = AudioControll::instance) {
    audio->soundon = !audio->soundon;
    audio->SaveValue();
  }
  CheckBTN();
}

void Setting::RateGame() {
  if (RatePanel::instance)
    RatePanel::instance->RateGame();
  else
    Log::Error("screens", "no RatePanel: the game cannot be rated from here");
  if (RateBTN) RateBTN->SetActive(false);
}

void Setting::CheckBTN() {
  AudioControll* audio = AudioControll::instance;
  if (!audio) {
    Log::Error("screens", "no AudioControll: the toggles cannot show the switches");
    return;
  }
  DrawToggle(MusicBTN, audio->musicon);
  DrawToggle(SoundBTN, audio->soundon);
}

void Setting::DrawToggle(const Ref<Button>& toggle, bool on) {
  // The knob is the toggle's first child, so a toggle without children has nothing to draw.
  if (!toggle || toggle->gameObject()->childCount() == 0) return;
  GameObject* knob = toggle->gameObject()->child(0);
  // The target is a fixed position, not a step: on ends at x = 40, off at x = -40. Redrawing both
  // toggles after one press therefore leaves the unchanged one where it was.
  Tween::LocalMoveX(knob, on ? kKnobTravel : -kKnobTravel, kKnobSeconds);
  if (Image* image = knob->GetComponent<Image>()) image->SetSprite(on ? OnSprite : OffSprite);
}

}  // namespace ink
