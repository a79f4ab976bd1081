// The star balance, the game's currency: kept under the preference key "Star", shown on the
// counter, and the in-game price icons are redrawn whenever it changes. The counter's control
// opens the store.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Text;

class StarTable : public Component {
  INK_COMPONENT(StarTable)

 public:
  static inline StarTable* instance = nullptr;
  static constexpr const char* kStarKey = "Star";

  // The balance: the stored integer, 0 when absent.
  int StarCount() const;
  // Stores the balance, shows it and redraws the in-game price icons.
  void SetStarCount(int value);
  // Adds to the balance, which stays at the largest int rather than wrapping (a stored balance
  // may already be there).
  void AddStars(int count);
  // The counter's control: opens the store popup.
  void OpenStore();

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowCount(int value);
  Ref<Text> StarValueText;
};

}  // namespace ink
