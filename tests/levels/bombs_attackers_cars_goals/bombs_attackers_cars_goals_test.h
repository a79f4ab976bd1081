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

namespace ink::testing {

inline constexpr float kStep = 0.02f;  // the project's physics step
using Verdict = GamePlayControll::Verdict;

class LevelsB : public ::testing::Test {
 protected:
  FixtureAssets assets{INK_TEST_FIXTURES "/bombs_attackers_cars_goals/Level"};
  PlayWorld world{200};

  Level* level() const { return world.flow->level.get(); }

  // Loads level n and runs its first frame (the level's and the figures' first-frame hooks).
  void Load(int n) {
    world.data->SetLevel(n);
    world.flow->LoadLevel();
    ASSERT_NE(level(), nullptr) << "no level " << n;
    world.Frames(1);
    ASSERT_TRUE(level()->started());
  }
  // Writes level n from a layout of tests/fixtures/bombs_attackers_cars_goals/layouts and loads it. "@Level"
  // becomes the class name; "@Fields" the script's own fields, written as `, "Name": value` pairs.
  void LoadLayout(int n, const std::string& layout, const std::string& fields = "") {
    std::ifstream in(std::string(INK_TEST_FIXTURES "/bombs_attackers_cars_goals/layouts/") + layout +
                     ".json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    ASSERT_FALSE(json.empty()) << layout;
    Replace(json, "@Fields", fields);
    Replace(json, "@Level", "Level" + std::to_string(n));
    assets.WriteLevel(n, json);
    Load(n);
  }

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
  static void Replace(std::string& s, const std::string& what, const std::string& with) {
    for (size_t at; (at = s.find(what)) != std::string::npos;) s.replace(at, what.size(), with);
  }
  double releasedAt_ = 0;
};

}  // namespace ink::testing
