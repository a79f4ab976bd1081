// The spinner's turn.
#include "actors/rotate.h"

#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

// Adds yaw to a private copy of the starting angles and writes all three back each frame,
// overriding rotation set elsewhere.
INK_REGISTER_COMPONENT(Rotate);

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
  // Scaled by frame time: a 0.02 s frame adds 2 degrees.
  angle.y += kDegreesPerSecond * scene().time().deltaTime;
  transform().SetEulerAngles(angle);
}

}  // namespace ink
