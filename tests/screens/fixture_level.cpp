// Registers the fixture levels' script class in the screens test program.
#include "flow/fixture_level.h"

#include "platform/scene/registry.h"

using ink::testing::FixtureLevel;
INK_REGISTER_COMPONENT(FixtureLevel);
