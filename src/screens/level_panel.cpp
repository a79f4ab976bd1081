// Level selection: building the buttons once and refreshing their locks on every opening.
#include "screens/level_panel.h"

#include <string>

#include "flow/datacontroll.h"
#include "flow/game_play_controll.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/level_btn.h"

namespace ink {

// Fills the level list with copies of one template button and keeps their locks and the progress
// label current. Init runs once, from Start or from the first SetActive, whichever comes first,
// and stores the copies in levelbtns. Opening through SetActive(true) makes the stored buttons
// recheck their locks, so progress made while the screen was closed shows up then.
INK_REGISTER_COMPONENT(LevelPanel);
INK_REGISTER_OPERATION(LevelPanel, Exit);

void LevelPanel::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("_LevelBTN", _LevelBTN);
  v.Field("content", content);
  v.Field("LevelText", LevelText);
}

void LevelPanel::Awake() { ClaimSingleton(instance, this); }

void LevelPanel::Start() {
  if (!inited) Init();
}

void LevelPanel::OnDestroy() { ReleaseSingleton(instance, this); }

// Init relies on this count: without a GamePlayControll it is 0 and no buttons are made.
int LevelPanel::LevelCount() { return GamePlayControll::instance ? GamePlayControll::instance->MaxLevel : 0; }

void LevelPanel::Init() {
  // Set before the check below, so a missing template or content is reported once and not tried
  // again.
  inited = true;
  if (!_LevelBTN || !content) {
    Log::Error("screens", "LevelPanel needs its template button and its content to build the level list");
    return;
  }
  for (int i = 1; i <= LevelCount(); ++i) {
    // The copy carries ID = i because the template holds it at the moment of copying.
    _LevelBTN->ID = i;
    GameObject* copy = Instantiate(*_LevelBTN->gameObject(), content->gameObject());
    if (LevelBTN* button = copy ? copy->GetComponent<LevelBTN>() : nullptr) levelbtns.emplace_back(button);
  }
}

void LevelPanel::SetActive(bool value) {
  // An opening can come before Start; without this the loop below would find no buttons to check.
  if (!inited) Init();
  gameObject()->SetActive(value);
  if (value)
    for (Ref<LevelBTN>& button : levelbtns)
      if (button) button->CheckLevel();
  const int reached = Datacontroll::instance ? Datacontroll::instance->MaxLevel() : 1;
  // With 7 levels reached out of 50 the label reads "7/50".
  if (LevelText) LevelText->SetText(std::to_string(reached) + "/" + std::to_string(LevelCount()));
}

void LevelPanel::Exit() { gameObject()->SetActive(false); }

}  // namespace ink
