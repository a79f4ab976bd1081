// LevelCheck: what the level checker expects of a level beyond "the hint wins". Put it on a level
// template's root only where the level's rules make the harmless stroke win (for example a level
// judged "all dead" that needs no line at all), and say why.
#pragma once
#include <string>

#include "platform/scene/component.h"

namespace ink {

class LevelCheck : public Component {
  INK_COMPONENT(LevelCheck)

 public:
  bool harmlessWins = false;  // the harmless stroke is expected to win
  std::string reason;         // why; printed by the checker

  void Reflect(FieldVisitor& v) override {
    v.Field("harmlessWins", harmlessWins);
    v.Field("reason", reason);
  }
};

}  // namespace ink
