// Contact and trigger props: the cup that flies to the hand, the portal, the mountain's flag both
// ways, the spinner, and the one-way flags and switches of the other props.
#include <gtest/gtest.h>

#include <functional>

#include "actors/ball.h"
#include "actors/destroy_on_finish.h"
#include "actors/dog.h"
#include "actors/house.h"
#include "actors/moutain.h"
#include "actors/player.h"
#include "actors/player_path.h"
#include "actors/rotate.h"
#include "actors/stick_man.h"
#include "actors/tv_vs_odien.h"
#include "flow/game_play_controll.h"
#include "flow/level.h"
#include "platform/physics/joint.h"
#include "props_world.h"

namespace ink {
namespace {

using testing::PropsWorld;

// ---------------------------------------------------------------------------------------------
// Cup

TEST(Cup, TouchingACharacterFliesToTheHandInATenthUprightAndStaysThere) {
  PropsWorld w;
  GameObject* figure = w.Place("Figure", {0, 3});
  ASSERT_TRUE(figure);
  w.Frame();
  GameObject* hand = figure->FindChild("Arm/Hand");
  GameObject* cup = w.Place("Cup", {-0.4f, 3});
  ASSERT_TRUE(cup);
  cup->GetComponent<Body>()->SetVelocity({3, 0});
  auto* shape = cup->GetComponent<PolygonCollider>();

  // The cup's collider going off is the first visible sign of the touch, so the clock for the
  // flight is read right after this wait.
  ASSERT_TRUE(w.RunUntil([&] { return !shape->enabled(); }, 1));
  const double touch = w.now();
  const Vec3 handAt = hand->transform().position();
  EXPECT_EQ(cup->GetComponent<Body>()->bodyType(), BodyType::Kinematic);
  // Both waits are measured from the touch, not from each other, so rounding can't add up. At 0.02
  // s a frame, this one ends four frames after the touch and the next one a single frame later,
  // which pins the arrival to the fifth frame.
  w.Run(touch + 0.08 - w.now());
  EXPECT_EQ(cup->parent(), nullptr) << "still on its way";
  w.Run(touch + 0.1 - w.now());
  EXPECT_EQ(cup->parent(), hand);
  // Exact equality works because the hand has not moved since the touch: the figure only starts to
  // fall at the lock below.
  EXPECT_EQ(cup->transform().position(), handAt);
  EXPECT_LT(Quat::Angle(cup->transform().rotation(), Quat::Identity()), 1e-3f);

  // Carried: the figure falls as one piece and the cup keeps to the hand.
  figure->GetComponent<StickMan>()->LockRigibody();
  w.Run(0.5);
  EXPECT_LT(hand->transform().position().y, handAt.y - 0.5f);
  EXPECT_EQ(cup->parent(), hand);
  EXPECT_NEAR(Vec3::Distance(cup->transform().position(), hand->transform().position()), 0, 1e-4f);
}

TEST(Cup, TouchingAnythingElseIsLeftAlone) {
  PropsWorld w;
  w.Box("Crate", {0, 3}, {0.4f, 0.6f}, BodyType::Static, "Player");  // a tag without a character
  GameObject* cup = w.Place("Cup", {-0.4f, 3});
  ASSERT_TRUE(cup);
  cup->GetComponent<Body>()->SetVelocity({3, 0});
  // Waits for a real contact first. Without it the checks below would also pass for a cup that
  // never reached the crate.
  ASSERT_TRUE(w.RunUntil([&] { return w.world.stats().contactBegins > 0; }, 1));
  // Three times the tenth of a second a flight to the hand takes, so a late reaction would show as
  // well.
  w.Run(0.3);
  EXPECT_TRUE(cup->GetComponent<PolygonCollider>()->enabled());
  EXPECT_EQ(cup->GetComponent<Body>()->bodyType(), BodyType::Dynamic);
  EXPECT_EQ(cup->parent(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Portal

TEST(Portal, CharacterArrivesAtTheExitLockedAsOnePieceStillFalling) {
  PropsWorld w;
  GameObject* portal = w.Place("Portal", {0, 0});
  GameObject* figure = w.Place("Figure", {0, 2.5f});
  ASSERT_TRUE(portal && figure);
  // The exit lies beyond x = 3. The figure drops straight down at x = 0, so a position past 3 can
  // only come from the portal moving it.
  const Vec3 exit = portal->FindChild("Exit")->transform().position();
  w.Frame();
  figure->GetComponent<StickMan>()->UnLockRigibody();  // a limp figure falling in
  Body* torso = figure->GetComponent<Body>();
  auto* hinge = figure->FindChild("Arm")->GetComponent<HingeJoint>();
  auto* fixed = figure->FindChild("Arm")->GetComponent<FixedJoint>();
  // Limp means the arm hangs on its hinge. Checking this first gives meaning to the later result,
  // where the hinge is off and the fixed joint is on.
  ASSERT_TRUE(hinge->enabled());

  ASSERT_TRUE(w.RunUntil([&] { return figure->transform().position().x > 3; }, 2));
  // The wait ends in the very frame of the jump, before the fall can carry the figure away from
  // the exit, so the position can be compared exactly.
  EXPECT_EQ(figure->transform().position(), exit);
  EXPECT_FALSE(hinge->enabled());
  EXPECT_TRUE(fixed->enabled());
  EXPECT_EQ(torso->bodyType(), BodyType::Dynamic);
  EXPECT_LT(torso->velocity().y, -1) << "the fall goes on";
}

TEST(Portal, BulletArrivesWithItsVelocityAndOtherBodiesPassThrough) {
  PropsWorld w;
  GameObject* portal = w.Place("Portal", {0, 0});
  ASSERT_TRUE(portal);
  const Vec3 exit = portal->FindChild("Exit")->transform().position();
  GameObject* bullet = w.Place("BareBullet", {-1.5f, 0});
  ASSERT_TRUE(bullet);
  Body* shot = bullet->GetComponent<Body>();
  shot->SetVelocity({10, 2});
  // The box flies level with the bullet's speed but 0.3 lower, so both cross the portal at about
  // the same time without touching each other.
  Body* box = w.Box("Box", {-1.5f, -0.3f}, {0.2f, 0.2f});
  box->SetGravityScale(0);
  box->SetVelocity({10, 0});

  ASSERT_TRUE(w.RunUntil([&] { return bullet->transform().position().x > 3; }, 1));
  EXPECT_EQ(bullet->transform().position(), exit);
  // The velocity is compared exactly, including its upward part: the portal changes the position
  // and nothing else about the motion.
  EXPECT_EQ(shot->velocity(), Vec2(10, 2));
  EXPECT_TRUE(bullet->activeSelf()) << "a trigger is no contact";
  // At 10 units per second the box covers 2 units in this time. Starting from -1.5 it is then past
  // 0.5, and it would need 0.45 s in all to reach 3 by itself, so the two limits below tell flying
  // through from being moved to the exit.
  w.Run(0.2);
  EXPECT_GT(box->position().x, 0.5f) << "the box went through the portal, not to its exit";
  EXPECT_LT(box->position().x, 3);
}

// ---------------------------------------------------------------------------------------------
// Mountain

TEST(Mountain, FlagIsUpWhileACharacterStandsOnItAndDownOnceItLeaves) {
  PropsWorld w;
  GameObject* mountain = w.Place("Mountain", {0, 0});
  GameObject* figure = w.Place("Figure", {0, 1.2f});
  Body* box = w.Box("Box", {1.5f, 1}, {0.3f, 0.3f});
  ASSERT_TRUE(mountain && figure);
  auto* flag = mountain->GetComponent<Moutain>();
  // Long enough for the box to land, while the figure has not yet come down although it was placed
  // right above the mountain.
  w.Run(0.5);
  EXPECT_FALSE(flag->connected) << "a plain box landing on it does not count";
  EXPECT_LT(box->position().y, 0.7f);

  // Locking joins the figure into one dynamic piece and sets it falling onto the mountain.
  figure->GetComponent<StickMan>()->LockRigibody();
  ASSERT_TRUE(w.RunUntil([&] { return flag->connected; }, 1));
  w.Run(0.5);
  EXPECT_TRUE(flag->connected) << "still standing there";

  // Lifts the figure away in one move. The flag has to drop in the next frame, so the end of the
  // contact must be noticed even though the body never slid off.
  figure->GetComponent<Body>()->SetPosition({0, 6});
  w.Frame();
  EXPECT_FALSE(flag->connected);
}

// ---------------------------------------------------------------------------------------------
// Spinner

TEST(Spinner, TurnsOnceAboutTheVerticalAxisIn3Point6Seconds) {
  // Two frame lengths show that the turn follows game time and not the number of frames: 3.6 s are
  // 180 frames of 0.02 s or 216 frames of 1/60 s, and both must end at the same angle.
  for (float dt : {0.02f, 1 / 60.f}) {
    SCOPED_TRACE(dt);
    PropsWorld w;
    GameObject* spinner = w.Place("Spinner", {0, 0});
    ASSERT_TRUE(spinner);
    auto* rotate = spinner->GetComponent<Rotate>();
    // Rounded, not cut off, because 3.6 / dt may come out just below the whole number and would
    // then lose a frame.
    const int frames = static_cast<int>(std::lround(3.6 / dt));
    for (int i = 0; i < frames; ++i) w.scene.Frame(dt);
    // One turn in 3.6 s is 100 degrees per second. The angle is a running sum that goes on to 360
    // instead of returning to 0, while x and z keep their starting tilt.
    EXPECT_NEAR(rotate->currentAngle().y, 360, 1e-3f) << "not wrapped";
    EXPECT_NEAR(rotate->currentAngle().x, 10, 1e-3f);
    EXPECT_NEAR(rotate->currentAngle().z, 20, 1e-3f);
    // As a rotation, 360 degrees about y equals 0, so the object must be back in its starting
    // pose. The wider tolerance is for the quaternion arithmetic.
    EXPECT_LT(Quat::Angle(spinner->transform().rotation(), Quat::Euler(10, 0, 20)), 0.05f);
  }
}

// ---------------------------------------------------------------------------------------------
// One-way flags and switches

// A level script that counts its releases, so that a prop's release request can be seen.
class ReleaseCounter : public Level {
  INK_COMPONENT(ReleaseCounter)
 public:
  int releases = 0;
  // Replaces the base behaviour without calling it, so a release is only counted and nothing else
  // in the level starts.
  void Playlevel() override { ++releases; }
};

// Describes the toucher of one case. The fields have defaults and are filled in order, so
// {"Finish"} sets just the tag and {"Untagged", false, true} gives a solid toucher with a
// PlayerPath.
struct Touch {
  const char* tag = "Untagged";
  bool trigger = false;     // the toucher's own collider is a trigger
  bool playerPath = false;  // the toucher carries a PlayerPath
  bool stay = true;         // stays put (else moves through and away)
};

struct FlagCase {
  const char* name;
  const char* fixture;
  Touch touch;
  std::function<bool(GameObject&)> raised;  // the prop's outcome, read from its copy
  bool expected;
};

// Lets the test framework print a case by its name instead of dumping its bytes. It has to stay in
// the namespace of FlagCase to be found.
std::ostream& operator<<(std::ostream& o, const FlagCase& c) { return o << c.name; }

class PropFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(PropFlags, FollowTheirRule) {
  const FlagCase& c = GetParam();
  PropsWorld w;
  auto* controller = w.scene.CreateObject("PlayArea")->AddComponent<GamePlayControll>();
  auto* script = controller->gameObject()->AddComponent<ReleaseCounter>();
  // The controller passes a release on to its level, so the counter has to be in place before the
  // prop can be touched.
  controller->level = script;

  GameObject* prop = w.Place(c.fixture, {0, 0});
  ASSERT_TRUE(prop);
  w.Frame();
  // The toucher starts just beside the prop and moves into it.
  Body* toucher = w.Box("Toucher", {-1.5f, 0}, {0.3f, 0.3f}, BodyType::Dynamic, c.touch.tag);
  toucher->SetGravityScale(0);
  toucher->SetVelocity({5, 0});
  // The trigger setting and the PlayerPath are applied before the next frame, so the first touch
  // already sees the finished toucher.
  toucher->gameObject()->GetComponent<BoxCollider>()->SetTrigger(c.touch.trigger);
  if (c.touch.playerPath) toucher->gameObject()->AddComponent<PlayerPath>();
  const bool hasRaised = c.raised(*prop);
  EXPECT_FALSE(hasRaised) << "nothing raised before the touch";

  // From -1.5 to -0.3 at 5 units per second takes about 0.24 s. The result is not checked: a
  // toucher held back by a solid prop just uses up the second, and the test goes on.
  w.RunUntil([&] { return toucher->position().x > -0.3f; }, 1);
  if (c.touch.stay) toucher->SetVelocity({0, 0});
  w.Run(0.3);
  EXPECT_EQ(c.raised(*prop), c.expected);
  // Compared as a std::string because == on two char pointers would compare addresses. The dog is
  // the prop whose death also asks for a release, and it must do so exactly once.
  if (c.fixture == std::string("Dog")) {
    EXPECT_EQ(script->releases, c.expected ? 1 : 0) << "the release was asked for";
  }
}

// These readers return true once the outcome has happened, whichever way the prop stores it; the
// dog's Life, for example, is inverted. They use the component without a null check, so a case
// must pair a reader with a fixture that carries it.
bool Inactive(GameObject& o) { return !o.activeSelf(); }
bool DogDead(GameObject& o) { return !o.GetComponent<Dog>()->Life; }
bool HouseReached(GameObject& o) { return o.GetComponent<House>()->connected; }
bool BallConnected(GameObject& o) { return o.GetComponent<Ball>()->connected; }
bool SocketConnected(GameObject& o) { return o.GetComponent<TVvsOdien>()->connected; }

// Each prop has one case that raises its flag and one near miss that must not. For the house, an
// untagged PlayerPath counts and a bare "Player" tag does not, so the component decides and not
// the tag. Case names become test names and must be unique, with letters, digits or underscores
// only.
INSTANTIATE_TEST_SUITE_P(
    Props, PropFlags,
    ::testing::Values(
        FlagCase{"SwitchOffByFinishContact", "Crate", {"Finish"}, Inactive, true},
        FlagCase{"SwitchOffIgnoresOtherContacts", "Crate", {"Respawn"}, Inactive, false},
        FlagCase{"DogDiesOfFinish", "Dog", {"Finish"}, DogDead, true},
        FlagCase{"DogIgnoresOthers", "Dog", {"Bullet"}, DogDead, false},
        FlagCase{"HouseReachedByABodyPart", "House", {"Untagged", false, true}, HouseReached, true},
        FlagCase{"HouseNotReachedByATagAlone", "House", {"Player"}, HouseReached, false},
        FlagCase{"BallGoalIsAConnectCollider", "Ball", {"Connect", true}, BallConnected, true},
        FlagCase{"BallIgnoresOtherColliders", "Ball", {"Finish", true}, BallConnected, false},
        FlagCase{"SocketConnectedByTheHarmlessLineStaying", "Socket", {"Respawn"}, SocketConnected, true},
        FlagCase{"SocketIgnoresTheDeadlyLine", "Socket", {"Finish"}, SocketConnected, false}),
    [](const ::testing::TestParamInfo<FlagCase>& i) { return std::string(i.param.name); });

TEST(SwitchOff, AnyColliderEnteringItsTriggerSwitchesItOff) {
  PropsWorld w;
  GameObject* crate = w.Place("Crate", {0, 0});
  ASSERT_TRUE(crate);
  Body* toucher = w.Box("Toucher", {3, 2}, {0.3f, 0.3f});  // falls into the zone, 3 units right
  ASSERT_TRUE(w.RunUntil([&] { return !crate->activeSelf(); }, 1));
  // Shows that the crate went off when the box had fallen into the zone, not already at the start.
  EXPECT_LT(toucher->position().y, 1);
  EXPECT_FALSE(crate->IsDestroying()) << "only switched off";
  w.Run(0.1);
  EXPECT_TRUE(crate->GetComponent<DestroyOnFinish>());
}

TEST(Tank, TheHarmlessLineWinsItsLevelAndShowsTheMask) {
  for (const char* tag : {"Respawn", "Finish"}) {
    SCOPED_TRACE(tag);
    PropsWorld w;
    GameObject* level = w.Place("TankLevel", {0, 0});
    ASSERT_TRUE(level);
    w.Frame();
    // Cleared after the first frame, so a victory found later must come from the line.
    level->GetComponent<Level>()->_victory = false;
    Body* line = w.Box("Line", {0, 2}, {3, 0.1f}, BodyType::Dynamic, tag);
    ASSERT_TRUE(w.RunUntil([&] { return line->position().y < 0.8f; }, 2));
    // Both tags fall equally low and wait equally long, so the missing win of the "Finish" line
    // comes from its tag.
    w.Run(0.2);
    const bool won = std::string(tag) == "Respawn";
    EXPECT_EQ(level->GetComponent<Level>()->_victory, won);
    EXPECT_EQ(level->FindChild("Tank/Mask")->activeSelf(), won);
  }
}

}  // namespace
}  // namespace ink
