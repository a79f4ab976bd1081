// LevelCheck: what the level checker expects of a level beyond "the hint wins". Put it on a level
// template's root only where the level's rules make the harmless stroke win (for example a level
// judged "all dead" that needs no line at all), and say why; or, for a level not yet reworked,
// to exempt it from the lazy-stroke rule for the time being.
#pragma once
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace ink {

class LevelCheck : public Component {
  INK_COMPONENT(LevelCheck)

 public:
  bool harmlessWins = false;  // the harmless stroke is expected to win
  std::string reason;         // why; printed by the checker
  // Lazy strokes that win are reported but do not fail the level. Temporary: for levels built
  // before the rule, until their rework.
  bool lazyExempt = false;
  // Shifted hints ("left", "right", "up", "down") that may lose, for the same time: where the pen
  // now stops a shifted copy of a hint at scenery the level was not built around.
  std::vector<std::string> shiftsExempt;

  void Reflect(FieldVisitor& v) override {
    v.Field("harmlessWins", harmlessWins);
    v.Field("reason", reason);
    v.Field("lazyExempt", lazyExempt);
    v.Field("shiftsExempt", shiftsExempt);
  }
};

}  // namespace ink
