// Defeat popup: the entrance and the replay.
#include "screens/lost_panel.h"

#include "flow/game_play_controll.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/time/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "screens/game_play_panel.h"
#include "screens/screen_calls.h"
#include "screens/skip_confirm.h"

namespace ink {

// Opens the defeat popup with a scale-in entrance and offers replay, hint and skip. Replay and
// hint both go through OfferInterstitial, so the restart and the hiding of the popup sit in a
// callback that may run after the call returns. The skip only opens the confirmation popup.
INK_REGISTER_COMPONENT(LostPanel);
INK_REGISTER_OPERATION(LostPanel, Active);
INK_REGISTER_OPERATION(LostPanel, PlayAgain);
INK_REGISTER_OPERATION(LostPanel, ShowHint);
INK_REGISTER_OPERATION(LostPanel, AskSkip);

void LostPanel::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("Xpopup", Xpopup);
  v.Field("ResetBTN", ResetBTN);
}

void LostPanel::Active() {
  if (GamePlayPanel* panel = GamePlayPanel::instance)
    if (panel->gameObject()->childCount() > 0) panel->gameObject()->child(0)->SetActive(false);
  gameObject()->SetActive(true);
  if (Xpopup) {
    // Starting from zero each time lets the entrance play again when the popup is reopened.
    Xpopup->transform().SetLocalScale({0, 0, 0});
    Tween::Scale(Xpopup.get(), {1, 1, 1}, kStep);
  }
  if (ResetBTN) {
    ResetBTN->transform().SetLocalScale({0, 0, 0});
    Tween::Scale(ResetBTN.get(), {1, 1, 0}, kStep);
  }
}

void LostPanel::PlayAgain() {
  Ref<LostPanel> self(this);
  OfferInterstitial([self] {
    if (GamePlayControll::instance) GamePlayControll::instance->PlayAgain();
    // The restart goes ahead even if the popup is gone by then; only hiding it needs the Ref.
    if (self) self->gameObject()->SetActive(false);
  });
}

void LostPanel::ShowHint() {
  Ref<LostPanel> self(this);
  OfferInterstitial([self] {
    if (GamePlayControll::instance) GamePlayControll::instance->PlayAgain();
    if (self) self->gameObject()->SetActive(false);
    // Comes after PlayAgain so that the hint is requested for the restarted attempt.
    // GamePlayPanel::ShowHint then decides between star and video by the balance at that moment.
    if (GamePlayPanel::instance) GamePlayPanel::instance->ShowHint();
  });
}

void LostPanel::AskSkip() {
  if (SkipConfirm::instance)
    SkipConfirm::instance->Ask();
  else
    Log::Error("screens", "no SkipConfirm popup: the skip is not offered");
}

}  // namespace ink
