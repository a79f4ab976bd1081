// The portal: a protected character or a bullet entering its trigger is moved to the exit point,
// keeping its rotation and velocities; a character arrives locked as one rigid piece.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class PortMove : public Component {
  INK_COMPONENT(PortMove)

 public:
  void Reflect(FieldVisitor& v) override;
  void OnTriggerEnter(const Contact& contact) override;

 private:
  Ref<GameObject> OutPort;  // the exit point (template data)
};

}  // namespace ink
