// Shared by the level script tests: the whole play set-up (physics, line drawer, flow controller,
// recording screens and sound) on the fixture levels of tests/fixtures/release_and_shots, and small probes
// for bodies and physics steps.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "actors/player.h"
#include "flow/flow_test_support.h"
#include "flow/level.h"
#include "platform/physics/body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "support/played_level_test.h"

namespace ink::testing {

class LevelScriptTest : public PlayedLevelTest {
 protected:
  LevelScriptTest() : PlayedLevelTest("release_and_shots") {}

  // A "a/b" path below the level object, or a plain name anywhere in it (inactive ones too).
  GameObject* Object(const std::string& path) const {
    GameObject* o = nullptr;
    if (path.find('/') != std::string::npos) {
      o = level()->gameObject()->FindChild(path);
    } else {
      level()->gameObject()->ForEachInTree(
          [&](GameObject& g) {
            if (!o && g.name() == path) o = &g;
          },
          true);
    }
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  Body* BodyOf(const std::string& path) const {
    GameObject* o = Object(path);
    return o ? o->GetComponent<Body>() : nullptr;
  }
  Player* Figure(size_t i) const { return level()->players.at(i).get(); }

  // The release as a death asks for it: no line exists.
  void ReleaseWithoutLine() { world.flow->CheckVictory(); }
  // A short harmless stroke high in the left corner; the finger lift releases the level.
  void ReleaseWithLine() { world.Stroke(PlayWorld::Straight({-5, 8}, {-3, 8}, 12)); }

  // Runs frames until exactly one more physics step has been taken.
  void OneStep() {
    const double before = world.scene.time().fixedTime;
    while (world.scene.time().fixedTime == before) world.Frames(1);
    ASSERT_NEAR(world.scene.time().fixedTime - before, kStep, 1e-6);
  }
  // The velocity a force gives a body of `mass` during one step.
  static Vec2 DeltaV(Vec2 force, float mass) { return force * (kStep / mass); }

  static Vec2 Pos(const GameObject* o) {
    Vec3 p = o->transform().position();
    return {p.x, p.y};
  }
  double Now() const { return world.scene.time().time; }
};

}  // namespace ink::testing
