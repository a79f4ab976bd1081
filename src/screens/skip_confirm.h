// Asks before a skip spends a star or shows a rewarded video: the in-game skip control and the
// defeat popup's skip open it, and only its yes carries the skip out (the in-game panel's own
// skip, with its price and analytics).
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Text;

class SkipConfirm : public Component {
  INK_COMPONENT(SkipConfirm)

 public:
  static inline SkipConfirm* instance = nullptr;

  // Template data: the line that names the price.
  Ref<Text> PriceText;

  // Opens the question, naming what the skip will cost now.
  void Ask();
  void Yes();
  void No();

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ink
