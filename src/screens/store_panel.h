// The store popup: one star for each rewarded video the player watches.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class StorePanel : public Component {
  INK_COMPONENT(StorePanel)

 public:
  static inline StorePanel* instance = nullptr;

  void Open();
  void Exit();
  // Asks for a rewarded video; a granted reward adds one star, also when the popup was closed
  // meanwhile. The popup stays open.
  void AddStar();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ink
