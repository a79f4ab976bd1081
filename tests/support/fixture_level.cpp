// Registers the fixture levels' script class in every test program.
#include "support/fixture_level.h"

#include "platform/scene/registry.h"

using ink::testing::FixtureLevel;
INK_REGISTER_COMPONENT(FixtureLevel);
