// PhysicsWorld: the scene's 2D physics, a System stepped at the fixed rate. It owns the engine
// world; Body, Collider and Joint components register with it while they are active.
//
// Each step: bring the engine up to date with the scene (new and removed bodies, shapes, joints,
// objects moved by code), apply the forces added since the last step, step, enforce position
// freezes, write poses back to the objects (parents before children), then deliver the contact
// and trigger events the step produced. No game code runs while the engine is locked: changes
// asked for then are queued and applied right after the step.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/layers.h"
#include "platform/scene/scene.h"

namespace ink {

class Body;
class Collider;
class Joint;
class ProjectSettings;

class PhysicsWorld final : public System {
 public:
  // Gravity, iterations and the layer collision matrix from ProjectSettings::Get().
  PhysicsWorld();
  explicit PhysicsWorld(const ProjectSettings& settings);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Adds the world to `scene` when missing and sets the scene's fixed step to the project's.
  static PhysicsWorld& Install(Scene& scene);

  // One physics step of `dt` seconds; the scene calls it after the components' FixedUpdate.
  void FixedStep(Scene& scene, float dt) override;

  // World units per second squared.
  Vec2 gravity() const;
  void SetGravity(Vec2 g);
  // True only inside the engine step (never while game code runs).
  bool locked() const;
  // Bodies at rest fall asleep (no cost until touched) unless this is switched off.
  bool allowSleeping() const;
  void SetAllowSleeping(bool on);

  // Every collider (triggers included) on a layer in `mask` whose shape overlaps the circle,
  // each once, in a fixed order. Colliders of bodies that are not simulated are not found.
  std::vector<Collider*> OverlapCircle(Vec2 centre, float radius, LayerMask mask = Layers::kAll);
  bool OverlapCircleAny(Vec2 centre, float radius, LayerMask mask = Layers::kAll);
  // The same look among the colliders of bodies that are not simulated (held until a release).
  std::vector<Collider*> OverlapCircleHeld(Vec2 centre, float radius, LayerMask mask = Layers::kAll);
  // The world-space box around a collider's shapes (held bodies' too); false when it has none.
  bool ShapeBounds(const Collider& collider, Vec2& min, Vec2& max);

  struct Stats {
    int bodies = 0;  // Body components in the world
    int awakeBodies = 0;
    int colliders = 0;
    int shapes = 0;              // engine fixtures
    int joints = 0;              // joints acting now
    int touchingPairs = 0;       // collider pairs in contact or overlapping now
    int engineContacts = 0;      // the engine's shape pairs with overlapping bounds
    float lastEngineStepMs = 0;  // the engine's own timing of its last step, milliseconds
    int64_t contactBegins = 0;   // contact begin and trigger enter events so far
  };
  Stats stats() const;

  // Brings the engine up to date with the scene now. Steps and queries do this themselves.
  void Sync();

 private:
  friend class Body;
  friend class Collider;
  friend class Joint;
  struct Impl;

  static PhysicsWorld& For(Component& c);
  void AddBody(Body& b);
  void RemoveBody(Body& b);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void ColliderChanged(Collider& c, bool full);
  void ColliderMaterialChanged(Collider& c);
  void JointChanged(Joint& j);
  void ApplyBodyType(Body& b);
  void ApplySimulated(Body& b);
  void ApplyBodyProperties(Body& b);
  void MassChanged(Body& b);
  void TeleportBody(Body& b);

  std::unique_ptr<Impl> impl_;
};

}  // namespace ink
