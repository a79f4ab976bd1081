// Contact and trigger events (pairs, stay counts, who hears them, how contacts end) and the
// circle overlap query against layer masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "physics_scene.h"
#include "platform/physics/layers.h"

namespace ink {
namespace {

using test::EventProbe;
using test::PhysicsScene;

TEST(Contacts, OneBeginAndOneEndPerColliderPairOnBothSides) {
  PhysicsScene s;
  GameObject* floor = s.Floor(0);
  auto* floorProbe = floor->AddComponent<EventProbe>();
  // A capsule is three engine shapes; its landing is still one contact.
  Body* capsule = s.BodyWith<CapsuleCollider>("capsule", {0, 3});
  auto* capsuleProbe = capsule->gameObject()->AddComponent<EventProbe>();
  // A body whose collider sits on a child: the child's and the body's objects both hear it,
  // and the floor hears of the body's object.
  GameObject* cart = s.Object("cart", {4, 3});
  cart->AddComponent<Body>();
  auto* cartProbe = cart->AddComponent<EventProbe>();
  GameObject* wheel = s.Object("wheel", {4, 2.5f}, cart);
  wheel->AddComponent<CircleCollider>()->SetRadius(0.5f);
  auto* wheelProbe = wheel->AddComponent<EventProbe>();

  s.Step(100);
  EXPECT_EQ(capsuleProbe->Count("begin"), 1);
  EXPECT_EQ(cartProbe->Count("begin"), 1);
  EXPECT_EQ(wheelProbe->Count("begin"), 1);
  ASSERT_EQ(floorProbe->Count("begin"), 2);
  EXPECT_EQ(floorProbe->heard[0].other, "cart");  // the wheel hangs lower and lands first
  EXPECT_EQ(floorProbe->heard[0].otherCollider, "wheel");
  EXPECT_EQ(floorProbe->heard[1].other, "capsule");
  EXPECT_EQ(cartProbe->heard[0].other, "floor");

  capsule->SetPosition({0, 10});  // lifted away by code
  cart->transform().SetPosition({4, 10});
  s.Step(1);
  EXPECT_EQ(floorProbe->Count("end"), 2);
  EXPECT_EQ(capsuleProbe->Count("end"), 1);
  EXPECT_EQ(cartProbe->Count("end"), 1);
  EXPECT_EQ(wheelProbe->Count("end"), 1);
}

struct EndingCase {
  const char* name;
  std::function<void(PhysicsScene&, Body&)> end;  // applied to a ball resting on the floor
  bool ballHearsIt;
};

class ContactEnds : public ::testing::TestWithParam<EndingCase> {};

TEST_P(ContactEnds, WithOneEndEventNamingTheOtherObject) {
  PhysicsScene s;
  auto* floorProbe = s.Floor(0)->AddComponent<EventProbe>();
  Body* ball = s.BodyWith<CircleCollider>("ball", {0, 0.5f});
  auto* ballProbe = ball->gameObject()->AddComponent<EventProbe>();
  // A watcher on the ball that stays active when only the collider or the body goes away.
  s.Step(5);
  ASSERT_EQ(floorProbe->Count("begin"), 1);

  GetParam().end(s, *ball);
  s.Step(5);
  s.scene.Frame(0.0f);  // let deferred destruction finish
  ASSERT_EQ(floorProbe->Count("end"), 1);
  EXPECT_EQ(floorProbe->heard.back().other, "ball");
  EXPECT_EQ(floorProbe->Count("begin"), 1);
  if (GetParam().ballHearsIt) {
    EXPECT_EQ(ballProbe->Count("end"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContactEnds,
    ::testing::Values(
        EndingCase{"moved_apart",
                   [](PhysicsScene&, Body& b) {
                     b.SetVelocity({0, 20});
                   },
                   true},
        EndingCase{"simulated_off", [](PhysicsScene&, Body& b) { b.SetSimulated(false); }, true},
        EndingCase{
            "collider_switched_off",
            [](PhysicsScene&, Body& b) { b.gameObject()->GetComponent<CircleCollider>()->SetEnabled(false); },
            true},
        EndingCase{"body_switched_off_collider_kept_static",
                   [](PhysicsScene&, Body& b) {
                     b.SetEnabled(false);  // the collider becomes level geometry: static touching static
                   },
                   true},
        EndingCase{"object_deactivated", [](PhysicsScene&, Body& b) { b.gameObject()->SetActive(false); },
                   false},
        EndingCase{"object_destroyed", [](PhysicsScene& s, Body& b) { s.scene.Destroy(b.gameObject()); },
                   false},
        EndingCase{
            "collider_destroyed",
            [](PhysicsScene& s, Body& b) { s.scene.Destroy(b.gameObject()->GetComponent<CircleCollider>()); },
            true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Contacts, RebuildingShapesOrChangingTypeWhileTouchingSendsNothing) {
  PhysicsScene s;
  auto* floorProbe = s.Floor(0)->AddComponent<EventProbe>();
  Body* bar = s.BodyWith<EdgeCollider>("bar", {0, 0.25f});
  auto* edge = bar->gameObject()->GetComponent<EdgeCollider>();
  edge->SetEdgeRadius(0.25f);
  edge->SetPoints({{-1, 0}, {0, 0}});
  s.Step(5);
  ASSERT_EQ(floorProbe->Count("begin"), 1);
  edge->SetPoints({{-1, 0}, {0, 0}, {1, 0}});  // grows along the floor
  s.Step(1);
  edge->SetPoints({{-2, 0}, {0, 0}, {2, 0}});  // rewritten from the start
  s.Step(1);
  bar->SetBodyType(BodyType::Kinematic);  // kinematic on static: no contact
  s.Step(1);
  EXPECT_EQ(floorProbe->Count("begin"), 1);
  EXPECT_EQ(floorProbe->Count("end"), 1);
  bar->SetBodyType(BodyType::Dynamic);
  s.Step(1);
  EXPECT_EQ(floorProbe->Count("begin"), 2);
}

TEST(Triggers, EnterOnceStayEveryLaterStepExitOnce) {
  PhysicsScene s;
  GameObject* zone = s.Object("zone", {0, 0});
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize({4, 4});
  box->SetTrigger(true);
  auto* zoneProbe = zone->AddComponent<EventProbe>();
  Body* ball = s.BodyWith<CircleCollider>("ball", {-1, 0});
  ball->SetGravityScale(0);
  auto* ballProbe = ball->gameObject()->AddComponent<EventProbe>();

  s.Step(10);
  EXPECT_EQ(zoneProbe->Count("enter"), 1);
  EXPECT_EQ(zoneProbe->Count("stay"), 9);
  EXPECT_EQ(ballProbe->Count("enter"), 1);
  EXPECT_EQ(ballProbe->Count("stay"), 9);
  EXPECT_EQ(zoneProbe->Count("begin"), 0);  // a trigger never pushes or makes contacts
  EXPECT_EQ(ball->transform().position().xy(), (Vec2{-1, 0}));

  ball->SetPosition({10, 0});
  s.Step(3);
  EXPECT_EQ(zoneProbe->Count("exit"), 1);
  EXPECT_EQ(zoneProbe->Count("stay"), 9);
  EXPECT_EQ(ballProbe->Count("exit"), 1);

  // Disabling the probe mid-overlap stops its events; the other side still hears them.
  ball->SetPosition({1, 0});
  s.Step(2);
  zoneProbe->SetEnabled(false);
  s.Step(3);
  EXPECT_EQ(zoneProbe->Count("stay"), 10);
  EXPECT_EQ(ballProbe->Count("stay"), 13);
}

// A handler that switches its own object off: it and its object get nothing more.
class SwitchOffOnEnter : public Component {
  INK_COMPONENT(SwitchOffOnEnter)
 public:
  int enters = 0;
  void OnTriggerEnter(const Contact&) override {
    ++enters;
    gameObject()->SetActive(false);
  }
};

TEST(Triggers, AHandlerThatSwitchesItsObjectOffGetsNoFurtherEvents) {
  PhysicsScene s;
  for (int i = 0; i < 2; ++i) {  // two zones entered in the same step
    GameObject* zone = s.Object("zone" + std::to_string(i), {float(i) * 0.5f, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetTrigger(true);
  }
  Body* bullet = s.BodyWith<CircleCollider>("bullet", {0.25f, 0});
  bullet->SetGravityScale(0);
  auto* handler = bullet->gameObject()->AddComponent<SwitchOffOnEnter>();
  auto* probe = bullet->gameObject()->AddComponent<EventProbe>();
  s.Step(3);
  EXPECT_EQ(handler->enters, 1);
  EXPECT_TRUE(probe->heard.empty());  // after the handler, in the same event: already off
}

struct OverlapCase {
  std::vector<std::string> layers;
  std::vector<std::string> hits;  // object names, sorted
};

class OverlapCircleQuery : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapCircleQuery, HitsOnlyTheGivenLayers) {
  PhysicsScene s;
  auto put = [&](const char* name, const char* layer, Vec2 pos, bool trigger = false) {
    GameObject* o = s.Object(name, pos);
    o->SetLayer(Layers::NameToLayer(layer));
    auto* c = o->AddComponent<BoxCollider>();
    c->SetTrigger(trigger);
    return o;
  };
  put("crate", "Default", {0, 0});
  put("ground", "Ground", {0.9f, 0});
  put("nodraw", "NoDraw", {-0.9f, 0}, true);  // triggers count
  GameObject* arm = put("arm", "Character", {0, 0.9f});
  arm->AddComponent<Body>()->SetBodyType(BodyType::Kinematic);
  GameObject* frozen = put("frozen", "Character", {0, -0.9f});
  frozen->AddComponent<Body>()->SetSimulated(false);  // not simulated: not found
  put("corner", "Default", {1.2f, 1.2f});             // its bounds reach the circle, its shape does not
  put("far", "Default", {9, 9});

  std::vector<std::string> hits;
  for (Collider* c : s.world.OverlapCircle({0, 0}, 0.6f, Layers::GetMask(GetParam().layers)))
    hits.push_back(c->gameObject()->name());
  std::sort(hits.begin(), hits.end());
  EXPECT_EQ(hits, GetParam().hits);
  EXPECT_EQ(s.world.OverlapCircleAny({0, 0}, 0.6f, Layers::GetMask(GetParam().layers)),
            !GetParam().hits.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, OverlapCircleQuery,
                         ::testing::Values(OverlapCase{{"Default"}, {"crate"}},
                                           OverlapCase{{"Character"}, {"arm"}},
                                           OverlapCase{{"NoDraw", "Character"}, {"arm", "nodraw"}},
                                           OverlapCase{{"Default", "Ground", "NoDraw", "Character"},
                                                       {"arm", "crate", "ground", "nodraw"}},
                                           OverlapCase{{"UI", "Hazard"}, {}}, OverlapCase{{}, {}}));

TEST(OverlapCircleQuery, SeesLayerChangesAndNewCollidersAtOnce) {
  PhysicsScene s;
  GameObject* line = s.Object("line", {0, 0});
  line->AddComponent<Body>()->SetBodyType(BodyType::Kinematic);
  line->AddComponent<CircleCollider>()->SetRadius(0.2f);
  LayerMask noDraw = Layers::GetMask({"NoDraw"});
  EXPECT_FALSE(s.world.OverlapCircleAny({0, 0}, 0.1f, noDraw));
  line->SetLayer(Layers::NameToLayer("NoDraw"));
  EXPECT_TRUE(s.world.OverlapCircleAny({0, 0}, 0.1f, noDraw));
  auto* more = line->AddComponent<CircleCollider>();
  more->SetRadius(0.2f);
  more->SetOffset({3, 0});
  EXPECT_TRUE(s.world.OverlapCircleAny({3, 0}, 0.1f, noDraw));
}

}  // namespace
}  // namespace ink
