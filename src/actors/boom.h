// The bomb: a character part touching it is thrown away after a short fuse; an "ActiveBoom" object
// touching it kills and throws every character at once; Explose plays the explosion for show only.
#pragma once
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/time/routine.h"

namespace ink {

class AnimationPlayer;

class Boom : public Component {
  INK_COMPONENT(Boom)

 public:
  // The explosion animation; expected to wait at speed 0 until the bomb goes off.
  Ref<AnimationPlayer> BoomAnim;

  // Show-only explosion (animation, then the sound 0.25 s later); no force, the bomb stays armed.
  // Does nothing once the bomb has gone off by contact.
  void Explose();
  Routine ExPloseIE();
  // Goes off at once (body switched off, animation running), plays "boom" after 0.25 s and pushes
  // `collision` away from the bomb 0.5 s after the start.
  Routine AddForce(Ref<GameObject> collision);

  // The push for a target at `d` (target minus bomb, world units): d·k for the first k of 2000,
  // 3000, 4000, ... with |d·k| >= 50000. A target (almost) on the bomb is pushed straight up with
  // 50000.
  static Vec2 PushVector(Vec2 d);

  // True once a contact has set the bomb off.
  bool exploded() const { return exPlosed; }

  void Reflect(FieldVisitor& v) override;
  void OnContactBegin(const Contact& contact) override;

 private:
  void PlayBoom();
  void StopFuse();

  RoutineHandle ExploseCo;
  bool exPlosed = false;
};

}  // namespace ink
