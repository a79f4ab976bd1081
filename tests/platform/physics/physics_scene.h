// Small builders for physics tests: a scene with the world installed, objects with bodies and
// colliders, and a probe component that records every contact and trigger event it gets.
#pragma once
#include <string>
#include <vector>

#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"

namespace ink::test {

struct Heard {
  std::string kind;
  std::string other;
  std::string otherCollider;
};

class EventProbe : public Component {
  INK_COMPONENT(EventProbe)
 public:
  std::vector<Heard> heard;
  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& h : heard) n += h.kind == kind;
    return n;
  }
  void OnContactBegin(const Contact& c) override { Record("begin", c); }
  void OnContactEnd(const Contact& c) override { Record("end", c); }
  void OnTriggerEnter(const Contact& c) override { Record("enter", c); }
  void OnTriggerStay(const Contact& c) override { Record("stay", c); }
  void OnTriggerExit(const Contact& c) override { Record("exit", c); }

 private:
  void Record(const char* kind, const Contact& c) {
    heard.push_back(
        {kind, c.other ? c.other->name() : "?", c.otherColliderObject ? c.otherColliderObject->name() : "?"});
  }
};

class PhysicsScene {
 public:
  PhysicsScene() : world(PhysicsWorld::Install(scene)) {}

  // One frame of exactly one physics step.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) scene.Frame(scene.time().fixedDeltaTime);
  }

  GameObject* Object(const std::string& name, Vec2 pos, GameObject* parent = nullptr) {
    GameObject* o = scene.CreateObject(name, parent);
    o->transform().SetPosition({pos, 0});
    return o;
  }
  // A static floor of level geometry: a collider without a body, top at y = top.
  GameObject* Floor(float top = 0, float width = 40) {
    GameObject* o = Object("floor", {0, top - 0.5f});
    o->AddComponent<BoxCollider>()->SetSize({width, 1});
    return o;
  }
  template <class C = BoxCollider>
  Body* BodyWith(const std::string& name, Vec2 pos, BodyType type = BodyType::Dynamic,
                 GameObject* parent = nullptr) {
    GameObject* o = Object(name, pos, parent);
    Body* b = o->AddComponent<Body>();
    b->SetBodyType(type);
    o->AddComponent<C>();
    return b;
  }

  Scene scene;
  PhysicsWorld& world;
};

}  // namespace ink::test
