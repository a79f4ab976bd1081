// Victory popup: the entrance chain and the move to the next level.
#include "screens/victory_panel.h"

#include <algorithm>
#include <cmath>

#include "flow/flow_hooks.h"
#include "flow/game_play_controll.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/time/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/level_panel.h"
#include "screens/screen_calls.h"

namespace ink {

// Plays the victory entrance and offers the ways on from a won level. Active resets the pieces,
// then a chain of tween completions brings in the tick, the backdrop and box, and last the shields
// and confetti. ShowShields must run before the chain, since it sets the rating that the last step
// reads. Replay and next level go through OfferInterstitial, while the level list opens directly.
// Callbacks that use the popup hold a Ref and test it, because the popup may be gone when they
// run.
INK_REGISTER_COMPONENT(VictoryPanel);
INK_REGISTER_OPERATION(VictoryPanel, Active);
INK_REGISTER_OPERATION(VictoryPanel, NextLevel);
INK_REGISTER_OPERATION(VictoryPanel, PlayAgain);
INK_REGISTER_OPERATION(VictoryPanel, ShowLevelPanel);

void VictoryPanel::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("Tick", Tick);
  v.Field("SuccessTable", SuccessTable);
  v.Field("Panel", Panel);
  v.Field("Shields", Shields);
  v.Field("fullShield", fullShield);
  v.Field("emptyShield", emptyShield);
  v.Field("Confetti", Confetti);
  v.Field("Info", Info);
}

// Timeline in seconds: the tick grows until 0.25 and holds until 0.5, when the backdrop starts to
// darken; the box grows from 1.5 to 1.75, and then the confetti and the first shield start.
void VictoryPanel::Active() {
  if (SuccessTable) SuccessTable->transform().SetLocalScale({0, 0, 0});
  if (Tick) Tick->transform().SetLocalScale({0, 0, 0});
  if (Panel) Panel->SetColor({0, 0, 0, 0});
  ShowShields();
  // Clears bits left from an earlier run. Going from the last child to the first keeps each index
  // valid even if Destroy shortens the list.
  if (Confetti)
    for (size_t i = Confetti->childCount(); i-- > 0;) scene().Destroy(Confetti->child(i));

  Ref<VictoryPanel> self(this);
  // The second tween of the tick goes to where the first ended: a hold of one step.
  Tween::Scale(Tick, {1, 1, 0}, kStep).OnComplete([self] {
    if (!self) return;
    Tween::Scale(self->Tick, {1, 1, 0}, kStep).OnComplete([self] {
      if (!self) return;
      if (self->Panel) Tween::Color(self->Panel.get(), Color(0, 0, 0, kBackdropAlpha), kStep);
      Tween::Scale(self->SuccessTable, {1, 1, 0}, kStep).SetDelay(kBoxDelay).OnComplete([self] {
        if (!self) return;
        self->ThrowConfetti();
        // Earned shields fly in one after another; the rest stay as grey outlines.
        for (size_t i = 0; i < self->Shields.size(); ++i) {
          if (!self->Shields[i]) continue;
          // With a rating of 2, shields 0 and 1 play the sound when they land and shield 2 grows
          // in silently.
          const bool earned = int(i) < self->shownShields_;
          // Delays count from the end of the box tween: 0, 0.3 and 0.6 s. Each shield takes 0.25
          // s, so one lands before the next starts. OutBack overshoots full size a little before
          // settling.
          Tween::Scale(self->Shields[i].get(), {1, 1, 1}, kStep)
              .SetDelay(kShieldStep * float(i))
              .SetEase(Ease::OutBack)
              .OnComplete([self, earned] {
                if (!self || !earned) return;
                if (SoundBoard* sound = FlowHooks::Sound(self->scene())) sound->PlaySound("shield");
              });
        }
      });
    });
  });
}

void VictoryPanel::ShowShields() {
  // The rating is copied once, so the pictures, the text and the later sounds agree even if the
  // controller's value changes during the entrance. Without a controller it is 0.
  shownShields_ = GamePlayControll::instance ? GamePlayControll::instance->shields() : 0;
  for (size_t i = 0; i < Shields.size(); ++i) {
    if (!Shields[i]) continue;
    Shields[i]->SetSprite(int(i) < shownShields_ ? fullShield : emptyShield);
    Shields[i]->transform().SetLocalScale({0, 0, 0});
  }
  if (Info) {
    static const char* const kLines[] = {"Saved!", "Saved! A shorter line earns more shields.",
                                         "Saved! Less ink earns the third shield.", "Well shielded!"};
    // The clamp keeps the index inside the four lines whatever the rating is.
    Info->SetText(kLines[std::clamp(shownShields_, 0, 3)]);
  }
}

// Paper bits in the ink and hazard colours, from above the box, drifting down as they spin.
void VictoryPanel::ThrowConfetti() {
  if (!Confetti) return;
  static const Color kColours[] = {Color(0.165f, 0.392f, 0.839f), Color(0.96f, 0.77f, 0.19f),
                                   Color(0.9f, 0.3f, 0.35f), Color(0.33f, 0.72f, 0.35f),
                                   Color(0.6f, 0.4f, 0.85f)};
  // Its own generator: the scene's sequence, which levels draw from, stays as it was.
  Random random(uint64_t(scene().time().frameCount) + 1);
  for (int i = 0; i < kConfetti; ++i) {
    GameObject* bit = nullptr;
    {
      // The scope closes before the tween starts, so by then the bit has its size, position and
      // colour.
      Scene::ConstructionScope scope(scene());
      bit = scene().CreateObject("Confetti", Confetti.get());
      auto* rect = bit->AddComponent<RectTransform>();
      const float w = random.Range(18.f, 34.f);
      rect->sizeDelta = {w, w * random.Range(0.4f, 0.8f)};
      rect->SetAnchoredPosition({random.Range(-480.f, 480.f), random.Range(820.f, 1100.f)});
      auto* image = bit->AddComponent<Image>();
      // Falling paper must not catch presses meant for the controls.
      image->raycastTarget = false;
      // Colours go round in order, so bit 5 has the colour of bit 0.
      image->SetColor(kColours[i % std::size(kColours)]);
    }
    auto* rect = bit->GetComponent<RectTransform>();
    const Vec2 from = rect->anchoredPosition();
    // The sideways goal is relative to the start, the height is absolute: a bit starting at x =
    // 100 ends between -120 and 320, before flutter.
    const Vec2 to{from.x + random.Range(-220.f, 220.f), random.Range(-1100.f, -700.f)};
    const float spin = random.Range(-720.f, 720.f);
    const float seconds = random.Range(1.6f, 2.6f);
    // The tween outlives this loop, so its callbacks keep a Ref they can test instead of the bare
    // pointer.
    Ref<RectTransform> r(rect);
    Tween::Value(
        bit, 0, 1, seconds,
        [r, from, to, spin](float k) {
          if (!r) return;
          // A little sideways flutter on the way down.
          const float flutter = 40 * std::sin(k * 12.f);
          // Straight path plus flutter: at k = 0.5 the bit is halfway, shifted by 40 * sin(6),
          // about -11.
          r->SetAnchoredPosition({from.x + (to.x - from.x) * k + flutter, from.y + (to.y - from.y) * k});
          r->transform().SetLocalEulerAngles({0, 0, spin * k});
        })
        .SetEase(Ease::Linear)
        .SetDelay(random.Range(0.f, 0.4f))
        .OnComplete([r] {
          // Each bit removes itself on landing, at most 0.4 + 2.6 = 3 s after the throw.
          if (r) r->scene().Destroy(r->gameObject());
        });
  }
}

void VictoryPanel::PlayAgain() {
  // The callback uses nothing of the popup, so it needs no Ref, and the popup is not hidden here.
  OfferInterstitial([] {
    if (GamePlayControll::instance) GamePlayControll::instance->PlayAgain();
  });
}

void VictoryPanel::ShowLevelPanel() {
  gameObject()->SetActive(false);
  if (LevelPanel::instance)
    LevelPanel::instance->SetActive(true);
  else
    Log::Error("screens", "no LevelPanel: the level list cannot open");
}

void VictoryPanel::NextLevel() {
  Ref<VictoryPanel> self(this);
  // The popup stays up until the callback runs. Only hiding depends on self: the next level loads
  // even if the popup was destroyed meanwhile.
  OfferInterstitial([self] {
    if (self) self->gameObject()->SetActive(false);
    if (GamePlayControll::instance) GamePlayControll::instance->NextLevel();
  });
}

}  // namespace ink
