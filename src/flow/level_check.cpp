// Registration of the level checker's annotation.
#include "flow/level_check.h"

#include "platform/scene/registry.h"

namespace ink {
INK_REGISTER_COMPONENT(LevelCheck);
}  // namespace ink
