// Shared by the tests of the bomb, attacker, driven-body and objective levels: the whole play set-up
// (physics, line drawer, flow controller, recording screens and sound) on the fixture levels of
// tests/fixtures/bombs_attackers_cars_goals, with layouts whose root script and fields each test case
// chooses.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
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

using Verdict = GamePlayControll::Verdict;

class LevelsB : public PlayedLevelTest {
 protected:
  LevelsB() : PlayedLevelTest("bombs_attackers_cars_goals") {}

  GameObject* Object(const std::string& path) const {
    GameObject* o = level()->gameObject()->FindChild(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  template <class T = Body>
  T* Get(const std::string& path) const {
    GameObject* o = Object(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  Player* Figure(size_t i) const { return level()->players.at(i).get(); }

  // The release as a death asks for it: no line exists.
  void Release() {
    world.flow->CheckVictory();
    releasedAt_ = Now();
  }
  double SinceRelease() const { return Now() - releasedAt_; }
  // Runs frames until `seconds` have passed since the release.
  void RunUntil(double seconds) {
    while (SinceRelease() < seconds - 1e-9) world.Frames(1);
  }
  // Releases, runs to just before the verdict, lets `setup` change what is judged, and returns
  // the verdict given at five seconds.
  Verdict Judge(const std::function<void()>& setup = {}) {
    Release();
    RunUntil(4.9);
    EXPECT_EQ(world.flow->verdict(), Verdict::None);
    if (setup) setup();
    RunUntil(5.2);
    return world.flow->verdict();
  }

  double Now() const { return world.scene.time().time; }
  double FixedNow() const { return world.scene.time().fixedTime; }
  // Physics steps taken since `fixedTime`.
  double StepsSince(double fixedTime) const { return std::round((FixedNow() - fixedTime) / kStep); }

  static Vec2 Pos(const GameObject* o) {
    Vec3 p = o->transform().position();
    return {p.x, p.y};
  }

 private:
  double releasedAt_ = 0;
};

}  // namespace ink::testing
