// What a protected character shows of its situation: calm before the release, afraid while a
// hazard is near or closing in, hurt when knocked limp, dead (greyed, with a small burst) when
// killed, happy at a win. Works on the stick figure (the head's sprite), the dog and protected
// objects (a vase cracks); the life and limp flags come from the components beside it.
#pragma once
#include <limits>
#include <string>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ink {

class SpriteRenderer;

enum class Expression { Calm, Afraid, Hurt, Dead, Happy };
const char* ExpressionName(Expression e);

// What the character senses in one frame.
struct MoodSense {
  bool alive = true;
  bool limp = false;      // knocked into a ragdoll (or toppled) but living
  bool released = false;  // the level's hazards have been let go
  bool won = false;       // the verdict was a win
  float hazardDistance = std::numeric_limits<float>::infinity();  // world units to the nearest
  float closingSpeed = 0;  // world units per second the nearest closing hazard approaches at
};

struct MoodRule {
  static constexpr float kNear = 1.6f;     // a hazard this close frightens, moving or not
  static constexpr float kWatch = 5.0f;    // one this close frightens while it closes in
  static constexpr float kClosing = 1.0f;  // faster than this counts as closing in

  // Dead over everything; a win makes the living happy; limp shows hurt; then fear; else calm.
  static Expression For(const MoodSense& sense);
};

class Mood : public Component {
  INK_COMPONENT(Mood)

 public:
  // Template data. `face` shows the expression; an empty sprite path keeps the current picture.
  Ref<SpriteRenderer> face;
  std::string calm, afraid, hurt, dead, happy;
  Color deadTint{0.6f, 0.62f, 0.66f, 1};  // every sprite of a dead character is drained to this
  Color burstColor{0.25f, 0.25f, 0.3f, 0.9f};

  Expression expression() const { return expression_; }

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

 private:
  MoodSense Sense() const;
  void Show(Expression e);
  void Drain();
  void Burst();

  Expression expression_ = Expression::Calm;
  bool drained_ = false;
};

}  // namespace ink
