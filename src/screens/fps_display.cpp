// The frame-rate target.
#include "screens/fps_display.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

// Writes the target frame rate into the scene's time settings once, when the component starts.
INK_REGISTER_COMPONENT(FPSDisplay);

void FPSDisplay::Start() { scene().time().targetFrameRate = kTargetFrameRate; }

}  // namespace ink
