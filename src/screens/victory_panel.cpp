// Victory popup: the entrance chain and the move to the next level.
#include "screens/victory_panel.h"

#include "flow/game_play_controll.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/time/tween.h"
#include "platform/ui/image.h"
#include "screens/screen_calls.h"

namespace ink {

INK_REGISTER_COMPONENT(VictoryPanel);
INK_REGISTER_OPERATION(VictoryPanel, Active);
INK_REGISTER_OPERATION(VictoryPanel, NextLevel);

void VictoryPanel::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("Tick", Tick);
  v.Field("SuccessTable", SuccessTable);
  v.Field("Panel", Panel);
}

void VictoryPanel::Active() {
  if (SuccessTable) SuccessTable->transform().SetLocalScale({0, 0, 0});
  if (Tick) Tick->transform().SetLocalScale({0, 0, 0});
  if (Panel) Panel->SetColor({0, 0, 0, 0});

  Ref<VictoryPanel> self(this);
  // The second tween of the tick goes to where the first ended: a hold of one step.
  Tween::Scale(Tick, {1, 1, 0}, kStep).OnComplete([self] {
    if (!self) return;
    Tween::Scale(self->Tick, {1, 1, 0}, kStep).OnComplete([self] {
      if (!self) return;
      if (self->Panel) Tween::Color(self->Panel.get(), Color(0, 0, 0, kBackdropAlpha), kStep);
      Tween::Scale(self->SuccessTable, {1, 1, 0}, kStep).SetDelay(kBoxDelay);
    });
  });
}

void VictoryPanel::NextLevel() {
  Ref<VictoryPanel> self(this);
  OfferInterstitial([self] {
    if (self) self->gameObject()->SetActive(false);
    if (GamePlayControll::instance) GamePlayControll::instance->NextLevel();
  });
}

}  // namespace ink
