// The level selection screen: one numbered button per level, built once from a template button,
// locked above the highest level reached, with a "reached/total" label.
#pragma once
#include <vector>

#include "platform/scene/component.h"

namespace ink {

class LevelBTN;
class RectTransform;
class Text;

class LevelPanel : public Component {
  INK_COMPONENT(LevelPanel)

 public:
  static inline LevelPanel* instance = nullptr;

  // Opens (true) or closes (false) the screen; opening refreshes every button's lock. Both
  // rewrite the progress label.
  void SetActive(bool value);
  // The close control: hides the screen, nothing else.
  void Exit();

  const std::vector<Ref<LevelBTN>>& buttons() const { return levelbtns; }
  bool built() const { return inited; }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Init();
  static int LevelCount();

  Ref<LevelBTN> _LevelBTN;
  Ref<RectTransform> content;
  std::vector<Ref<LevelBTN>> levelbtns;
  bool inited = false;
  Ref<Text> LevelText;
};

}  // namespace ink
