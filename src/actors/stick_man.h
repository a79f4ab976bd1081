// The ragdoll controller of a stick figure: switches its bodies and joints between the three
// physical states (locked and frozen, locked and falling, ragdoll).
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/time/routine.h"

namespace ink {

class Body;
class HingeJoint;
class FixedJoint;

class StickMan : public Component {
  INK_COMPONENT(StickMan)

 public:
  StickMan();
  ~StickMan() override;

  // Locked, frozen: hinges off, fixed joints on, every body kinematic. The pose holds in place.
  void LockAllRigibody();
  // Locked, falling: hinges off, fixed joints on, every body dynamic. Moves as one rigid piece.
  void LockRigibody();
  // Ragdoll: every body dynamic, hinges on, fixed joints off.
  void UnLockRigibody();
  void SetGravityScale(float value);
  // Only the body on the figure's own object: dynamic and simulated.
  void UnlockBaseRigibody();

  const std::vector<Ref<Body>>& bodies() const { return Rigs; }

  enum class State { Frozen, Falling, Ragdoll };
  State state() const { return state_; }
  static constexpr float kTippedDegrees = 40;  // a rigid figure leaning further than this is down
  // Living or not, the figure is down: a ragdoll, or the rigid figure tipped over. Not once it
  // has stood up again.
  bool Down() const;

  static constexpr float kStandUpSeconds = 0.35f;
  // Stands the figure up where it lies, once: its parts leave the simulation (nothing they
  // overlap is pushed) and glide over kStandUpSeconds into the pose it was built in, upright, its
  // feet on the lowest point the figure reached, centred on where it lay.
  void StandUp();
  bool stoodUp() const { return standing_; }

  // Collects the bodies and joints of the figure and makes every body kinematic.
  void Awake() override;
  void Start() override;

 private:
  std::vector<Ref<Body>> Rigs;
  std::vector<Ref<HingeJoint>> joints;
  std::vector<Ref<FixedJoint>> fixedhoints;

  Routine StandUpIE();
  State state_ = State::Frozen;
  bool standing_ = false;
  // The built pose of each of Rigs relative to the figure's own object: offset (world units,
  // unrotated) and angle (degrees).
  std::vector<Vec2> restOffset_;
  std::vector<float> restAngle_;
};

}  // namespace ink
