// Protected characters under real contacts: the contact table row by row, the death sound once,
// the frozen figure, and the protected object.
#include "actors/player.h"

#include <gtest/gtest.h>

#include "actors/player_object.h"
#include "actors/player_path.h"
#include "actors/stick_man.h"
#include "flow/flow_test_support.h"
#include "platform/assets/instantiate.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"

using namespace ink;
using namespace ink::testing;

namespace {

// Stops its body just before the physics step after its first contact, so that it touches one
// part only and the part still sees the speed it came in with.
class StopOnContact : public Component {
  INK_COMPONENT(StopOnContact)
 public:
  bool hit = false;
  void OnContactBegin(const Contact&) override { hit = true; }
  void OnTriggerEnter(const Contact&) override { hit = true; }
  void FixedUpdate() override {
    if (!hit) return;
    if (Body* b = gameObject()->GetComponent<Body>()) {
      b->SetVelocity({0, 0});
      b->SetSimulated(false);
    }
  }
};

class CharacterTest : public ::testing::Test {
 protected:
  PlayWorld world;
  GameObject* man = nullptr;
  Player* player = nullptr;

  void SetUp() override {
    Level* level = world.scene.CreateObject("Level", world.flow->gameObject())->AddComponent<Level>();
    world.flow->level = level;
    man = Figure({0, 0});
    player = man->GetComponent<Player>();
    world.Frames(2);  // first frames: locked and frozen
  }
  GameObject* Figure(Vec2 at) {
    LoadResult t = Assets::Main().LoadTemplate("prefabs/StickMan");
    EXPECT_TRUE(t);
    return Instantiate(*t, world.scene, nullptr, Vec3(at), Quat::Identity());
  }
  // Locked and falling, without gravity, so that a hit moves it but nothing else does.
  void Float() {
    player->stickman->LockRigibody();
    player->stickman->SetGravityScale(0);
  }
  bool Limp() const {
    auto hinges = man->GetComponentsInChildren<HingeJoint>();
    auto fixed = man->GetComponentsInChildren<FixedJoint>();
    return !hinges.empty() && hinges[0]->enabled() && !fixed[0]->enabled();
  }
  // A kinematic block moving left at `speed`, level with `y`, starting right of the figure.
  GameObject* Probe(const char* tag, float y, float speed, bool trigger = false,
                    GameObject* parent = nullptr) {
    Scene::ConstructionScope scope(world.scene);
    GameObject* o = world.scene.CreateObject(std::string("Probe-") + tag, parent);
    o->SetTag(tag);
    o->transform().SetPosition({0.8f, y, 0});
    Body* b = o->AddComponent<Body>();
    b->SetBodyType(BodyType::Kinematic);
    b->SetVelocity({-speed, 0});
    BoxCollider* box = o->AddComponent<BoxCollider>();
    box->SetSize({0.1f, 0.04f});
    box->SetTrigger(trigger);
    o->AddComponent<StopOnContact>();
    return o;
  }
};

constexpr float kHead = 0.47f, kTorso = 0.22f, kArm = -0.25f;

struct ContactCase {
  const char* name;
  const char* tag;
  float y;
  float speed;
  bool trigger;
  bool alive, limp, connected, released;
};

class ContactTable : public CharacterTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTable, ActsByTagAndPart) {
  const ContactCase& c = GetParam();
  Float();
  GameObject* probe = Probe(c.tag, c.y, c.speed, c.trigger);
  world.Run(1.0);
  ASSERT_TRUE(probe->GetComponent<StopOnContact>()->hit) << "the probe never touched the figure";
  EXPECT_EQ(player->Life, c.alive);
  EXPECT_EQ(Limp(), c.limp);
  EXPECT_EQ(player->connected, c.connected);
  EXPECT_EQ(world.flow->released(), c.released);
  EXPECT_EQ(world.journal.Count("sound lose"), c.alive ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ContactTable,
    ::testing::Values(
        //          name                      tag        part    speed  trigger alive  limp   conn   released
        ContactCase{"FinishKillsTheHead", "Finish", kHead, 2, false, false, true, false, true},
        ContactCase{"FinishKillsTheTorso", "Finish", kTorso, 2, false, false, true, false, true},
        ContactCase{"BulletKillsTheHead", "Bullet", kHead, 2, false, false, true, false, true},
        ContactCase{"FinishOnAnArmOnlyLimps", "Finish", kArm, 2, false, true, true, false, false},
        ContactCase{"RigAtTwentySpares", "Rig", kHead, 20, false, true, false, false, false},
        ContactCase{"RigAboveTwentyKills", "Rig", kHead, 20.5f, false, false, true, false, false},
        ContactCase{"AnyTouchOnAnArmLimps", "Untagged", kArm, 2, false, true, true, false, false},
        ContactCase{"UnlockLimps", "Unlock", kHead, 2, false, true, true, false, false},
        ContactCase{"ConnectConnects", "Connect", kHead, 2, false, true, false, true, false},
        ContactCase{"HarmlessLineIsIgnored", "Respawn", kHead, 2, false, true, false, false, false},
        ContactCase{"FinishTriggerKillsHead", "Finish", kHead, 2, true, false, true, false, true},
        ContactCase{"FinishTriggerOnArmIsNothing", "Finish", kArm, 2, true, true, false, false, false},
        ContactCase{"BulletTriggerIsNothing", "Bullet", kHead, 2, true, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, AnotherCharactersPartConnectsButOwnPartsDoNot) {
  Float();
  // A "Player" part of this same figure: nothing.
  GameObject* own = Probe("Player", kHead, 2, false, man);
  world.Run(1.0);
  ASSERT_TRUE(own->GetComponent<StopOnContact>()->hit);
  EXPECT_FALSE(player->connected);

  // A part of another character, once the figure has stopped drifting from the first touch.
  for (Body* b : man->GetComponentsInChildren<Body>()) b->SetVelocity({0, 0});
  GameObject* otherRoot = world.scene.CreateObject("Other");
  Player* other = otherRoot->AddComponent<Player>();
  GameObject* hand = Probe("Player", kHead, 2, false, otherRoot);
  Vec3 head = man->FindChild("Head")->transform().position();
  hand->transform().SetPosition({head.x + 0.8f, head.y, 0});
  world.Run(1.0);
  ASSERT_TRUE(hand->GetComponent<StopOnContact>()->hit);
  EXPECT_TRUE(player->connected);
  EXPECT_TRUE(other->Life);
}

// Parts of the same figure touching each other are not a contact with the world, whatever their
// tags: an own part at arm height neither limps the figure nor, tagged "Finish", kills it at the
// head. A thing the figure only carries (an arrow stuck in an arm) is no part and still counts.
TEST_F(CharacterTest, OwnPartsTouchingNeitherLimpNorKill) {
  Float();
  GameObject* elbow = Probe("Untagged", kArm, 2, false, man);
  GameObject* spike = Probe("Finish", kHead, 2, false, man);
  for (GameObject* part : {elbow, spike}) part->AddComponent<PlayerPath>();
  world.Run(1.0);
  ASSERT_TRUE(elbow->GetComponent<StopOnContact>()->hit);
  ASSERT_TRUE(spike->GetComponent<StopOnContact>()->hit);
  EXPECT_FALSE(Limp());
  EXPECT_TRUE(player->Life);
  EXPECT_FALSE(world.flow->released());
}

TEST_F(CharacterTest, ACarriedThingIsNoPartAndStillCounts) {
  Float();
  GameObject* carried = Probe("Untagged", kArm, 2, false, man);
  world.Run(1.0);
  ASSERT_TRUE(carried->GetComponent<StopOnContact>()->hit);
  EXPECT_TRUE(Limp());
}

TEST_F(CharacterTest, TheDeathSoundPlaysOnceAndTheFigureStaysLimp) {
  Float();
  Probe("Finish", kHead, 2);
  world.Run(1.0);
  ASSERT_FALSE(player->Life);
  GameObject* second = Probe("Bullet", kTorso, 2);
  second->transform().SetPosition({0.8f, man->transform().position().y + kTorso, 0});
  world.Run(1.0);
  EXPECT_EQ(world.journal.Count("sound lose"), 1);
  EXPECT_FALSE(player->Life);
  EXPECT_TRUE(Limp());
}

TEST_F(CharacterTest, FrozenInTheAirUntilLockedThenFallsAsOnePiece) {
  GameObject* high = Figure({3, 5});
  world.Frames(2);
  world.Run(2.0);
  EXPECT_EQ(high->transform().position(), Vec3(3, 5, 0));
  for (Body* b : high->GetComponentsInChildren<Body>()) EXPECT_TRUE(b->isKinematic());

  high->GetComponent<StickMan>()->LockRigibody();
  Vec3 head = high->FindChild("Head")->transform().position() - high->transform().position();
  world.Run(0.5);
  EXPECT_LT(high->transform().position().y, 4.0f);
  Vec3 headNow = high->FindChild("Head")->transform().position() - high->transform().position();
  EXPECT_NEAR(headNow.x, head.x, 0.02f);  // the fixed joints hold the pose
  EXPECT_NEAR(headNow.y, head.y, 0.02f);
}

TEST_F(CharacterTest, UnlockBaseRigibodyFreesTheRootBodyOnly) {
  player->stickman->UnlockBaseRigibody();
  EXPECT_EQ(man->GetComponent<Body>()->bodyType(), BodyType::Dynamic);
  EXPECT_TRUE(man->FindChild("Head")->GetComponent<Body>()->isKinematic());
  EXPECT_EQ(player->stickman->bodies().size(), 10u);
  EXPECT_EQ(player->Hand->name(), "Hand");
}

TEST_F(CharacterTest, AProtectedObjectLosesItsLifeAndConstraintsOnFinishOnly) {
  LoadResult vaseTemplate = Assets::Main().LoadTemplate("prefabs/PlayerObject");
  ASSERT_TRUE(vaseTemplate);
  GameObject* vase = Instantiate(*vaseTemplate, world.scene, nullptr, {-3, 0, 0}, Quat::Identity());
  Body* body = vase->GetComponent<Body>();
  body->SetGravityScale(0);
  auto* object = vase->GetComponent<PlayerObject>();
  world.Frames(1);
  ASSERT_EQ(body->constraints(), Constraints::FreezeRotation);

  GameObject* harmless = Probe("Respawn", 0, 2);
  harmless->transform().SetPosition({-2.2f, 0, 0});
  world.Run(1.0);
  ASSERT_TRUE(harmless->GetComponent<StopOnContact>()->hit);
  EXPECT_TRUE(object->_life);
  EXPECT_EQ(body->constraints(), Constraints::FreezeRotation);

  body->SetVelocity({0, 0});
  GameObject* deadly = Probe("Finish", 0.3f, 2);
  deadly->transform().SetPosition({vase->transform().position().x + 0.8f, 0.3f, 0});
  world.Run(1.0);
  ASSERT_TRUE(deadly->GetComponent<StopOnContact>()->hit);
  EXPECT_FALSE(object->_life);
  EXPECT_EQ(body->constraints(), Constraints::None);
  EXPECT_FALSE(world.flow->released());  // a protected object asks for no release
  EXPECT_EQ(world.journal.Count("sound lose"), 0);
}

}  // namespace
