// Joints on the real engine: a ragdoll of child bodies switched between the three states of a
// stick figure, and joints switched off and on again.
#include <gtest/gtest.h>

#include <functional>

#include "physics_scene.h"

namespace ink {
namespace {

using test::PhysicsScene;

// A figure: a torso body with head, arms and legs as child objects with bodies of their own,
// each pinned to the torso by a hinge and held by a fixed joint.
struct Figure {
  GameObject* root = nullptr;
  std::vector<Body*> bodies;
  std::vector<HingeJoint*> hinges;
  std::vector<FixedJoint*> fixed;

  enum class State { LockedFrozen, LockedFalling, Ragdoll };
  void Set(State s) {
    for (HingeJoint* h : hinges) h->SetEnabled(s == State::Ragdoll);
    for (FixedJoint* f : fixed) f->SetEnabled(s != State::Ragdoll);
    for (Body* b : bodies) b->SetBodyType(s == State::LockedFrozen ? BodyType::Kinematic : BodyType::Dynamic);
  }

  // Each limb's position in the torso's frame and its angle relative to the torso.
  std::vector<Vec3> RelativePoses() const {
    std::vector<Vec3> out;
    const Transform& t = root->transform();
    for (size_t i = 1; i < bodies.size(); ++i) {
      const Transform& l = bodies[i]->transform();
      Vec3 p = t.InverseTransformPoint(l.position());
      out.push_back({p.x, p.y, math::DeltaAngle(t.rotation2D(), l.rotation2D())});
    }
    return out;
  }
  // Distance between the two ends of a hinge, in world units.
  float GapOf(const HingeJoint* h) const {
    Vec3 own = h->transform().TransformPoint({h->anchor(), 0});
    Vec3 other = h->connectedBody()->transform().TransformPoint({h->connectedAnchor(), 0});
    return Vec3::Distance(own, other);
  }
  float HingeGap() const {
    float gap = 0;
    for (HingeJoint* h : hinges) gap = std::max(gap, GapOf(h));
    return gap;
  }
};

Figure MakeFigure(PhysicsScene& s, Vec2 at) {
  Figure f;
  f.root = s.Object("figure", at);
  Body* torso = f.root->AddComponent<Body>();
  f.root->AddComponent<BoxCollider>()->SetSize({0.4f, 1.0f});
  f.bodies.push_back(torso);
  struct Limb {
    const char* name;
    Vec2 centre;  // relative to the torso
    Vec2 pivot;   // relative to the torso
    bool round;
    CapsuleDirection dir;
  };
  const Limb limbs[] = {{"head", {0, 0.75f}, {0, 0.5f}, true, CapsuleDirection::Vertical},
                        {"armL", {-0.55f, 0.3f}, {-0.2f, 0.3f}, false, CapsuleDirection::Horizontal},
                        {"armR", {0.55f, 0.3f}, {0.2f, 0.3f}, false, CapsuleDirection::Horizontal},
                        {"legL", {-0.15f, -0.9f}, {-0.15f, -0.5f}, false, CapsuleDirection::Vertical},
                        {"legR", {0.15f, -0.9f}, {0.15f, -0.5f}, false, CapsuleDirection::Vertical}};
  for (const Limb& l : limbs) {
    GameObject* o = s.Object(l.name, at + l.centre, f.root);
    Body* b = o->AddComponent<Body>();
    if (l.round) {
      o->AddComponent<CircleCollider>()->SetRadius(0.25f);
    } else {
      auto* c = o->AddComponent<CapsuleCollider>();
      c->SetDirection(l.dir);
      c->SetSize(l.dir == CapsuleDirection::Vertical ? Vec2{0.2f, 0.8f} : Vec2{0.7f, 0.2f});
    }
    auto* hinge = o->AddComponent<HingeJoint>();
    hinge->SetConnectedBody(torso);
    hinge->SetAnchor(l.pivot - l.centre);
    auto* weld = o->AddComponent<FixedJoint>();
    weld->SetConnectedBody(torso);
    weld->SetAnchor(l.pivot - l.centre);
    f.bodies.push_back(b);
    f.hinges.push_back(hinge);
    f.fixed.push_back(weld);
  }
  return f;
}

void ExpectPosesNear(const std::vector<Vec3>& a, const std::vector<Vec3>& b, float units, float degrees) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, units) << "limb " << i;
    EXPECT_NEAR(a[i].y, b[i].y, units) << "limb " << i;
    EXPECT_NEAR(math::DeltaAngle(a[i].z, b[i].z), 0.0f, degrees) << "limb " << i;
  }
}

float MaxAngleChange(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
  float m = 0;
  for (size_t i = 0; i < a.size(); ++i) m = std::max(m, std::fabs(math::DeltaAngle(a[i].z, b[i].z)));
  return m;
}

TEST(Ragdoll, SwitchesBetweenTheThreeStatesOfAStickFigure) {
  PhysicsScene s;
  s.Floor(0);
  Figure f = MakeFigure(s, {0, 4});
  const std::vector<Vec3> pose = f.RelativePoses();

  // Locked and frozen: held in the air, in its pose.
  f.Set(Figure::State::LockedFrozen);
  s.Step(50);
  EXPECT_EQ(f.root->transform().position().xy(), (Vec2{0, 4}));
  ExpectPosesNear(f.RelativePoses(), pose, 1e-5f, 1e-3f);
  for (Body* b : f.bodies) EXPECT_EQ(b->velocity(), (Vec2{}));

  // Locked and falling: one rigid piece that falls and lands.
  f.Set(Figure::State::LockedFalling);
  f.bodies[2]->SetAngularVelocity(200);  // a flung arm does not bend either
  s.Step(100);
  EXPECT_LT(f.root->transform().position().y, 2.5f);
  ExpectPosesNear(f.RelativePoses(), pose, 0.05f, 3.0f);

  // Ragdoll: limbs swing on their hinges and stay pinned.
  f.Set(Figure::State::Ragdoll);
  f.bodies[2]->SetAngularVelocity(400);
  f.bodies[5]->SetAngularVelocity(-300);
  s.Step(100);
  EXPECT_GT(MaxAngleChange(f.RelativePoses(), pose), 20.0f);
  EXPECT_LT(f.HingeGap(), 0.05f);

  // Locked again: holds the limp pose it has now.
  f.Set(Figure::State::LockedFalling);
  const std::vector<Vec3> limp = f.RelativePoses();
  f.root->transform().SetPosition({0, 5});  // lifted by code and dropped again
  s.Step(100);
  ExpectPosesNear(f.RelativePoses(), limp, 0.05f, 3.0f);
}

struct JointCase {
  const char* name;
  std::function<Joint*(GameObject&)> add;  // on a box hanging at (0, 3), holding on at (0, 3.5)
};

class JointSwitchedOff : public ::testing::TestWithParam<JointCase> {};

TEST_P(JointSwitchedOff, NoLongerHoldsAndHoldsAgainWhenSwitchedOn) {
  PhysicsScene s;
  GameObject* box = s.Object("box", {0, 3});
  Body* body = box->AddComponent<Body>();
  box->AddComponent<BoxCollider>();
  Joint* joint = GetParam().add(*box);
  s.Step(50);
  EXPECT_TRUE(joint->IsActiveInWorld());
  EXPECT_NEAR(box->transform().position().y, 3.0f, 0.05f);

  joint->SetEnabled(false);
  EXPECT_FALSE(joint->IsActiveInWorld());
  s.Step(25);
  EXPECT_LT(box->transform().position().y, 2.0f);  // half a second of free fall

  joint->SetEnabled(true);
  s.Step(100);
  EXPECT_TRUE(joint->IsActiveInWorld());
  EXPECT_LT(body->velocity().Length(), 1.0f);
  float y = box->transform().position().y;
  s.Step(25);
  EXPECT_NEAR(box->transform().position().y, y, 0.1f);  // held again
}

INSTANTIATE_TEST_SUITE_P(
    Table, JointSwitchedOff,
    ::testing::Values(JointCase{"hinge_to_the_world",
                                [](GameObject& o) {
                                  auto* j = o.AddComponent<HingeJoint>();
                                  j->SetAnchor({0, 0.5f});
                                  return j;
                                }},
                      JointCase{"fixed_to_the_world",
                                [](GameObject& o) { return o.AddComponent<FixedJoint>(); }},
                      JointCase{"distance_to_a_kinematic_hook",
                                [](GameObject& o) {
                                  GameObject* hook = o.scene().CreateObject("hook");
                                  hook->transform().SetPosition({0, 4.5f, 0});
                                  hook->AddComponent<Body>()->SetBodyType(BodyType::Kinematic);
                                  auto* j = o.AddComponent<DistanceJoint>();
                                  j->SetConnectedBody(hook->GetComponent<Body>());
                                  j->SetAnchor({0, 0.5f});
                                  return j;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Joint, SwitchedOffHingeLetsTheLimbFallAway) {
  PhysicsScene s;
  Figure f = MakeFigure(s, {0, 4});
  f.Set(Figure::State::Ragdoll);
  f.bodies[0]->SetBodyType(BodyType::Kinematic);  // torso held in place
  s.Step(25);
  EXPECT_LT(f.HingeGap(), 0.05f);
  f.hinges[1]->SetEnabled(false);  // left arm
  s.Step(25);
  EXPECT_GT(f.GapOf(f.hinges[1]), 0.5f);
  EXPECT_LT(f.GapOf(f.hinges[2]), 0.05f);  // the right arm still hangs on
}

}  // namespace
}  // namespace ink
