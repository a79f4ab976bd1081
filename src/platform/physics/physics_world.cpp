// PhysicsWorld's life, its settings and its statistics.
#include "platform/physics/physics_world_impl.h"

namespace ink {

// Builds the world around an Impl that holds the engine and the component lists, and on
// destruction cuts registered components loose from it. Install and For both reach the scene's
// world through GetOrAddSystem, so whichever comes first creates it. Settings go straight to the
// engine, and stats gathers its numbers from the lists and the engine at each call.
PhysicsWorld::PhysicsWorld() : PhysicsWorld(ProjectSettings::Get()) {}

PhysicsWorld::PhysicsWorld(const ProjectSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() {
  // The scene removes its components first; anything still registered just loses its handles.
  Impl& w = *impl_;
  // With world_ null, a component that outlives the world gets an early return from the Remove
  // calls and holds no handle into the freed engine.
  for (Body* b : w.bodies) {
    b->b2_ = nullptr;
    b->world_ = nullptr;
    b->colliders_.clear();
  }
  for (Collider* c : w.colliders) {
    c->fixtures_.clear();
    c->host_ = nullptr;
    c->attached_ = nullptr;
    c->static_ = nullptr;
    c->group_ = nullptr;
    c->world_ = nullptr;
  }
  for (Joint* j : w.joints) {
    j->b2_ = nullptr;
    j->world_ = nullptr;
  }
  w.world.SetContactListener(nullptr);
  w.world.SetDestructionListener(nullptr);
}

PhysicsWorld& PhysicsWorld::Install(Scene& scene) {
  PhysicsWorld& w = scene.GetOrAddSystem<PhysicsWorld>();
  // Only Install sets the scene's step length; a world first created through For leaves it as it
  // was.
  scene.time().fixedDeltaTime = ProjectSettings::Get().physics.fixedTimestep;
  return w;
}

PhysicsWorld& PhysicsWorld::For(Component& c) { return c.scene().GetOrAddSystem<PhysicsWorld>(); }

Vec2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 g) {
  if (!math::IsFinite(g)) {
    Log::Error("physics", "gravity ", g, " is not finite; kept ", gravity());
    return;
  }
  impl_->world.SetGravity(ToB2(g));
}

bool PhysicsWorld::locked() const { return impl_->world.IsLocked(); }

bool PhysicsWorld::allowSleeping() const { return impl_->world.GetAllowSleeping(); }

void PhysicsWorld::SetAllowSleeping(bool on) { impl_->world.SetAllowSleeping(on); }

PhysicsWorld::Stats PhysicsWorld::stats() const {
  const Impl& w = *impl_;
  Stats s;
  s.bodies = int(w.bodies.size());
  for (Body* b : w.bodies)
    if (b->b2_ && b->b2_->IsAwake() && b->b2_->IsEnabled()) ++s.awakeBodies;
  s.colliders = int(w.colliders.size());
  // A collider can have several fixtures or none yet, so shapes and colliders may differ.
  for (Collider* c : w.colliders) s.shapes += int(c->fixtures_.size());
  for (Joint* j : w.joints)
    if (j->b2_) ++s.joints;
  // Pairs with a count of 0 are only waiting on a rebuild and don't touch now.
  for (auto& [k, p] : w.pairs)
    if (p.count > 0) ++s.touchingPairs;
  s.contactBegins = w.contactBegins;
  s.engineContacts = w.world.GetContactCount();
  s.lastEngineStepMs = w.world.GetProfile().step;
  return s;
}

}  // namespace ink
