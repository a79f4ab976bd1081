// The prop prefabs of assets/prefabs: each loads, copies into a scene and settles on a floor
// without a logged problem, carries its behaviour on its root, and the bomb's explosion waits for
// the bomb to go off.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "actors/boom.h"
#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/animation_player.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"

namespace ink {
namespace {

// Loads each listed prop prefab from the real assets, copies it into a small scene with a floor,
// runs fixed frames and inspects what results. One parameterised test applies the same checks to
// every table row: log lines, root component, collider shapes, body positions and sprite files. A
// second test follows the two bomb prefabs through an explosion started by a direct call. Each run
// builds its own scene, so no prefab meets another.
struct PrefabCase {
  const char* name;
  const char* behaviour;  // the component class on the root, or "" for pictures and bodies
};

// GoogleTest finds this by argument lookup and prints the prefab's name in failure messages
// instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const PrefabCase& c) { return o << c.name; }

// A scene as the game runs it headless: physics, animation and particles.
struct PrefabScene {
  Scene scene;
  PrefabScene() {
    PhysicsWorld::Install(scene);
    scene.AddSystem<RenderSystem>();
    GameObject* floor = scene.CreateObject("Floor");
    // The box is 1 high and centred at -3.5, so its top lies at y = -3, below the origin where
    // props are placed.
    floor->transform().SetPosition({0, -3.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1});
  }
  // Load errors are reported even when a template comes back. The copy takes its position from
  // `at` but keeps the root rotation stored in the prefab. Returns null if loading fails, so
  // callers must check.
  GameObject* Copy(const std::string& path, Vec2 at = {0, 0}) {
    LoadResult t = Assets::Main().LoadTemplate(path);
    EXPECT_TRUE(t) << path;
    for (const std::string& e : t.errors) ADD_FAILURE() << e;
    if (!t) return nullptr;
    return Instantiate(*t, scene, nullptr, Vec3{at.x, at.y, 0}, t->root().transform().localRotation());
  }
  void Run(double seconds) {
    // The margin absorbs rounding in the summed clock: 0.3 s takes 15 frames of 0.02, and a sum a
    // hair short of 0.3 would otherwise add a sixteenth.
    const double end = scene.time().time + seconds - 1e-6;
    while (scene.time().time < end) scene.Frame(0.02f);
  }
};

class PropPrefab : public ::testing::TestWithParam<PrefabCase> {};

TEST_P(PropPrefab, LoadsAndSettlesWithoutAComplaint) {
  const PrefabCase& c = GetParam();
  // Capture starts before the scene is built, so messages from loading and copying count too, not
  // just those from the run.
  LogCapture log;
  PrefabScene s;
  GameObject* root = s.Copy(std::string("prefabs/") + c.name);
  ASSERT_TRUE(root);
  s.Run(2);

  for (const LogCapture::Line& line : log.lines())
    if (line.level >= LogLevel::Warning) ADD_FAILURE() << line.subsystem << ": " << line.text;
  if (*c.behaviour) {
    bool found = false;
    // Only the root's own components are searched; a behaviour sitting on a child fails the case.
    for (size_t i = 0; i < root->componentCount(); ++i)
      found |= root->component(i)->TypeName() == std::string(c.behaviour);
    EXPECT_TRUE(found) << c.behaviour << " on the root";
  }
  for (Collider* collider : root->GetComponentsInChildren<Collider>())
    EXPECT_TRUE(collider->HasShapes()) << collider->gameObject()->name() << " " << collider->TypeName();
  for (Body* body : root->GetComponentsInChildren<Body>())
    EXPECT_TRUE(math::IsFinite(body->position())) << body->gameObject()->name();
  for (SpriteRenderer* sprite : root->GetComponentsInChildren<SpriteRenderer>(true)) {
    // With an empty name the path below would be the sprites folder itself, which exists, so the
    // check would prove nothing.
    if (sprite->sprite.empty()) continue;
    EXPECT_TRUE(std::filesystem::exists(Assets::Main().root() / "sprites" / sprite->sprite))
        << sprite->sprite;
  }
}

// The name serves as both file name and test suffix, so it must be unique and made of letters and
// digits. The behaviour must match TypeName() exactly, spelling included, as in "Moutain".
INSTANTIATE_TEST_SUITE_P(
    Props, PropPrefab,
    ::testing::Values(PrefabCase{"Bomb", "Boom"}, PrefabCase{"AerialBomb", "Boom"},
                      PrefabCase{"Bullet", "Bullet"}, PrefabCase{"Arrow", "Arow"}, PrefabCase{"Cup", "Cup"},
                      PrefabCase{"Dog", "Dog"}, PrefabCase{"Ball", "Ball"}, PrefabCase{"House", "House"},
                      PrefabCase{"Mountain", "Moutain"}, PrefabCase{"Portal", "PortMove"},
                      PrefabCase{"Tank102", "Tank102"}, PrefabCase{"Tank", ""}, PrefabCase{"TV", "TVvsOdien"},
                      PrefabCase{"PowerSocket", "TVvsOdien"}, PrefabCase{"Spinner", "Rotate"},
                      PrefabCase{"SwitchOff", "DestroyOnFinish"}, PrefabCase{"Gun", ""},
                      PrefabCase{"Bow", ""}, PrefabCase{"BomberPlane", ""}, PrefabCase{"Car", ""},
                      PrefabCase{"Saw", ""}, PrefabCase{"Enemy", ""}, PrefabCase{"Ninja", ""},
                      PrefabCase{"Tornado", ""}, PrefabCase{"Cage", "DestroyOnFinish"},
                      PrefabCase{"Heart", "DestroyOnFinish"}, PrefabCase{"Helicopter", "TVvsOdien"},
                      PrefabCase{"Balloon", ""}),
    [](const ::testing::TestParamInfo<PrefabCase>& i) { return std::string(i.param.name); });

TEST(BombPrefab, ExplosionWaitsAtSpeedZeroUntilTheBombGoesOff) {
  for (const char* name : {"prefabs/Bomb", "prefabs/AerialBomb"}) {
    SCOPED_TRACE(name);
    PrefabScene s;
    GameObject* bomb = s.Copy(name);
    ASSERT_TRUE(bomb);
    auto* anim = bomb->GetComponent<AnimationPlayer>();
    auto* burst = bomb->FindChild("Explosion")->GetComponent<SpriteRenderer>();
    auto* body = bomb->FindChild("Sprite")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(anim && burst && body);
    // The speed checks below mean something only if this is the player that Boom drives.
    EXPECT_EQ(bomb->GetComponent<Boom>()->BoomAnim.get(), anim);
    s.Run(1);
    EXPECT_EQ(anim->speed, 0);
    EXPECT_EQ(burst->color.a, 0) << "no burst while armed";
    EXPECT_EQ(body->color.a, 1);

    bomb->GetComponent<Boom>()->Explose();
    // Just past the quarter second after which boom_test.cpp expects the sound.
    s.Run(0.3);
    EXPECT_GT(burst->color.a, 0.9f) << "the burst shows with the sound";
    EXPECT_EQ(body->color.a, 0) << "the bomb itself is gone";
    if (ParticleEffect* fuse = bomb->GetComponentInChildren<ParticleEffect>()) {
      EXPECT_FALSE(fuse->isEmitting());
    }
    s.Run(1);
    EXPECT_EQ(burst->color.a, 0) << "and fades";
  }
}

}  // namespace
}  // namespace ink
