// Places the current level's hint (a copy of "Hint/HintLevel<n>": the solution's picture and the
// tracing hand) under its own object, and removes every shown hint again.
#pragma once
#include "flow/flow_hooks.h"
#include "platform/scene/component.h"

namespace ink {

class HintControll : public Component, public HintScreen {
  INK_COMPONENT(HintControll)

 public:
  static inline HintControll* instance = nullptr;

  // Adds one more copy of the current level's hint; a level without a hint template shows
  // nothing (logged).
  void ShowHint();
  // Destroys every child of this object (at the end of the frame).
  void ExitHint() override;

  // Hints on screen that are not on their way out.
  int shownCount() const;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ink
