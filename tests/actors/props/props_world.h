// Shared by the prop tests: a scene with the real physics world, a sound player stand-in that
// notes each sound with the game time it played at, and the small templates of
// tests/fixtures/props placed by resource path.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/flow_hooks.h"
#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"

namespace ink::testing {

class SoundLog final : public Component, public SoundBoard {
  INK_COMPONENT(SoundLog)

 public:
  struct Played {
    std::string id;
    double time;
  };
  std::vector<Played> played;

  void PlayRandomBGsound() override {}
  void PlaySound(std::string_view id) override { played.push_back({std::string(id), scene().time().time}); }
  int Count(std::string_view id) const {
    int n = 0;
    for (const Played& p : played) n += p.id == id;
    return n;
  }
};

class PropsWorld {
 public:
  static constexpr float kStep = 0.02f;  // the project's physics step

  // Every frame lasts `frameTime` game seconds.
  explicit PropsWorld(float frameTime = kStep)
      : dt(frameTime), world(PhysicsWorld::Install(scene)), assets(INK_TEST_FIXTURES "/props") {
    sounds = scene.CreateObject("Sounds")->AddComponent<SoundLog>();
    FlowHooks::Of(scene).sound.Set(sounds);
  }

  // A copy of tests/fixtures/props/<path>.json at a world position, turned as the file says.
  GameObject* Place(std::string_view path, Vec2 at, GameObject* parent = nullptr) {
    LoadResult t = assets.LoadTemplate(path);
    EXPECT_TRUE(t) << path;
    if (!t) return nullptr;
    return Instantiate(*t, scene, parent, Vec3{at.x, at.y, 0}, t->root().transform().localRotation());
  }

  // A box with a body, built in code for the parties a test only needs as "something tagged X".
  Body* Box(const std::string& name, Vec2 at, Vec2 size, BodyType type = BodyType::Dynamic,
            const std::string& tag = "Untagged") {
    GameObject* o = scene.CreateObject(name);
    o->SetTag(tag);
    o->transform().SetPosition({at.x, at.y, 0});
    Body* b = o->AddComponent<Body>();
    b->SetBodyType(type);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return b;
  }

  void Frame() { scene.Frame(dt); }
  // Frames until the clock has advanced by `seconds` (to the frame that reaches it).
  void Run(double seconds) {
    const double end = scene.time().time + seconds - 1e-6;
    while (scene.time().time < end) Frame();
  }
  void RunTo(double time) { Run(time - now()); }
  // Frames until `done` holds, for at most `limit` seconds; false when it never did.
  bool RunUntil(const std::function<bool()>& done, double limit = 5) {
    const double end = scene.time().time + limit;
    while (!done()) {
      if (scene.time().time >= end) return false;
      Frame();
    }
    return true;
  }
  double now() const { return scene.time().time; }

  float dt;  // game seconds per frame
  Scene scene;
  PhysicsWorld& world;
  Assets assets;
  SoundLog* sounds = nullptr;
};

}  // namespace ink::testing
