// The ragdoll controller of a stick figure: switches its bodies and joints between the three
// physical states (locked and frozen, locked and falling, ragdoll).
#pragma once
#include <vector>

#include "platform/scene/component.h"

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

  // Collects the bodies and joints of the figure and makes every body kinematic.
  void Awake() override;
  void Start() override;

 private:
  std::vector<Ref<Body>> Rigs;
  std::vector<Ref<HingeJoint>> joints;
  std::vector<Ref<FixedJoint>> fixedhoints;
};

}  // namespace ink
