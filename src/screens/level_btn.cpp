// A level button: its number, its lock and its press.
#include "screens/level_btn.h"

#include <string>

#include "flow/datacontroll.h"
#include "flow/game_play_controll.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/level_panel.h"

namespace ink {

// Ties one button's number, press and look to its level ID. Start writes the number, PlayLevel
// hands it to GamePlayControll, and CheckLevel compares it with the highest level reached to set
// the lock. The lock is not refreshed from within this class: LevelPanel calls CheckLevel on its
// buttons each time it opens.
INK_REGISTER_COMPONENT(LevelBTN);
INK_REGISTER_OPERATION(LevelBTN, PlayLevel);
INK_REGISTER_OPERATION(LevelBTN, CheckLevel);

void LevelBTN::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("ID", ID);
  v.Field("text", text);
  v.Field("lockIcon", lockIcon);
}

void LevelBTN::Start() {
  if (text) text->SetText(std::to_string(ID));
}

void LevelBTN::PlayLevel() {
  if (GamePlayControll::instance) GamePlayControll::instance->PlayLevel(ID);
  if (LevelPanel::instance) LevelPanel::instance->SetActive(false);
}

void LevelBTN::CheckLevel() {
  // Without a Datacontroll only level 1 counts as reached. With 7 reached, ID 7 unlocks and ID 8
  // locks.
  const int reached = Datacontroll::instance ? Datacontroll::instance->MaxLevel() : 1;
  if (ID <= reached) Unlock();
  else Lock();
}

void LevelBTN::Unlock() {
  if (Button* button = gameObject()->GetComponent<Button>()) button->pressable = true;
  if (Image* image = gameObject()->GetComponent<Image>()) image->SetColor(kUnlockedTint);
  if (lockIcon) lockIcon->SetActive(false);
}

void LevelBTN::Lock() {
  if (Button* button = gameObject()->GetComponent<Button>()) button->pressable = false;
  if (Image* image = gameObject()->GetComponent<Image>()) image->SetColor(kLockedTint);
  if (lockIcon) lockIcon->SetActive(true);
}

bool LevelBTN::locked() const {
  // The button's pressable flag is the only record of the lock, so an object without a Button
  // reads as not locked.
  const Button* button = gameObject()->GetComponent<Button>();
  return button && !button->pressable;
}

}  // namespace ink
