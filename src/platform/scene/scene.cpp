// The frame loop and the lifecycle of objects and components.
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/core/log.h"

namespace ink {

// Drives components from creation to deletion. ComponentAdded files a new component in the lists
// that Frame walks, and activation runs Awake and OnEnable at once or when the outermost
// ConstructionScope ends. Frame then runs input, fixed steps, Start, Update, LateUpdate and
// rendering in that order. Destroy only marks and queues; FlushDestroyed, called last in Frame and
// by Clear, runs the final hooks and frees memory. The flags awoken_, enabledCalled_, started_ and
// destroyHooked_ keep hooks from running twice.
Scene::Scene() = default;

Scene::~Scene() {
  Clear();
  // Systems go last and newest first: components' OnDestroy may still have used them.
  while (!systems_.empty()) {
    System* last = systems_.back().get();
    // The index entry goes before the system does, so GetSystem cannot return a system whose
    // destructor is running.
    std::erase_if(systemIndex_, [last](auto& entry) { return entry.second == last; });
    systems_.pop_back();
  }
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = obj.get();
  raw->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(obj));
  raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  return raw;
}

void Scene::ComponentAdded(Component* c) {
  components_.push_back(c);
  const unsigned hooks = c->HookMask();
  if (hooks & kHookFixedUpdate) fixedUpdates_.push_back(c);
  if (hooks & kHookUpdate) updates_.push_back(c);
  if (hooks & kHookLateUpdate) lateUpdates_.push_back(c);
  for (auto& [type, entry] : typeIndex_)
    if (entry.matches(c)) entry.items.push_back(c);
  // Queued even when inactive or disabled; Frame keeps it waiting until it is live and awoken.
  pendingStart_.push_back(Ref<Component>(c));
  // Activation comes last because Awake may add or destroy components, and by then this one must
  // be in every list.
  if (c->owner_->activeInHierarchy_) Activate(c);
}

void Scene::Activate(Component* c) {
  if (constructionDepth_ > 0) {
    pendingActivation_.push_back(Ref<Component>(c));
    return;
  }
  RunActivation(c);
}

void Scene::RunActivation(Component* c) {
  if (c->IsDestroying() || !c->owner_->activeInHierarchy_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have destroyed the component or deactivated its object, in which case OnEnable
    // must not follow.
    if (c->IsDestroying() || !c->owner_->activeInHierarchy_) return;
  }
  // A disabled component still gets Awake, but not OnEnable. The flag is set before the call so
  // that a nested activation cannot repeat it.
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
}

void Scene::Deactivate(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->OnDisable();
}

Scene::ConstructionScope::~ConstructionScope() {
  if (--scene_.constructionDepth_ > 0) return;
  // Index loop: an Awake may activate further objects, which queue behind.
  auto& queue = scene_.pendingActivation_;
  // Refs skip components deleted while queued, and RunActivation checks the state again, so a
  // component queued twice still awakes once.
  for (size_t i = 0; i < queue.size(); ++i)
    if (Component* c = queue[i].get()) scene_.RunActivation(c);
  queue.clear();
}

void Scene::MarkDestroying(GameObject* o) {
  o->ForEachInTree([](GameObject& g) {
    g.destroying_ = true;
    for (auto& c : g.components_) c->destroying_ = true;
  });
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->IsDestroying()) return;
  // Marking the whole subtree now stops its per-frame hooks at once, since Live turns false, and
  // makes a later Destroy of a descendant do nothing.
  MarkDestroying(object);
  destroyObjects_.push_back(Ref<GameObject>(object));
}

void Scene::Destroy(Component* component) {
  if (!component || component->IsDestroying()) return;
  component->destroying_ = true;
  destroyComponents_.push_back(Ref<Component>(component));
}

void Scene::FlushDestroyed() {
  // Hooks may destroy more; repeat until nothing is left, with a guard against endless chains.
  for (int round = 0; round < 32 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
    // Takes this round's requests out of the members, so that a Destroy made by a hook lands in
    // the next round.
    auto objects = std::move(destroyObjects_);
    auto comps = std::move(destroyComponents_);
    destroyObjects_.clear();
    destroyComponents_.clear();

    auto hooks = [this](Component* c) {
      Deactivate(c);
      if (c->awoken_ && !c->destroyHooked_) {
        c->destroyHooked_ = true;
        c->OnDestroy();
      }
      // Set even for a component that never awoke, because the dying test below needs it to drop
      // the pointer from the lists.
      c->destroyHooked_ = true;
    };
    for (auto& ref : objects)
      if (GameObject* o = ref.get())
        o->ForEachInTree([&](GameObject& g) {
          for (size_t i = 0; i < g.components_.size(); ++i) hooks(g.components_[i].get());
        });
    for (auto& ref : comps)
      if (Component* c = ref.get()) hooks(c);
    for (auto& ref : objects)
      if (GameObject* o = ref.get())
        for (auto& sys : systems_) sys->ObjectDestroyed(*this, *o);
    for (auto& ref : comps)
      if (Component* c = ref.get())
        for (auto& sys : systems_) sys->ComponentDestroyed(*this, *c);

    // Drop every dying component from the update list before its memory goes.
    auto dying = [](Component* c) { return c->IsDestroying() && c->destroyHooked_; };
    std::erase_if(components_, dying);
    std::erase_if(fixedUpdates_, dying);
    std::erase_if(updates_, dying);
    std::erase_if(lateUpdates_, dying);
    for (auto& [type, entry] : typeIndex_) std::erase_if(entry.items, dying);

    // Memory goes only after hooks, systems and lists are done. Refs are read again each time, as
    // a queued child may already have gone with its parent.
    for (auto& ref : comps)
      if (Component* c = ref.get()) {
        auto& list = c->owner_->components_;
        std::erase_if(list, [c](auto& p) { return p.get() == c; });
      }
    for (auto& ref : objects)
      if (GameObject* o = ref.get()) o->DetachFromParent().reset();
  }
  if (!destroyObjects_.empty() || !destroyComponents_.empty())
    Log::Error("scene", "destruction still cascading after 32 rounds; the rest waits a frame");
}

void Scene::Clear() {
  clearing_ = true;
  for (auto& r : roots_) Destroy(r.get());
  FlushDestroyed();
  pendingStart_.clear();
  pendingActivation_.clear();
  clearing_ = false;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    // For "a/b/c" the root must be named "a" and FindChild gets "b/c". Roots sharing a name are
    // tried in turn until one has the path.
    for (auto& r : roots_)
      if (r->name_ == first && !r->IsDestroying())
        if (GameObject* g = r->FindChild(nameOrPath.substr(slash + 1))) return g;
    return nullptr;
  }
  GameObject* found = nullptr;
  for (auto& r : roots_) {
    r->ForEachInTree([&](GameObject& g) {
      // The visit cannot stop early, so the test on found keeps the first match in depth-first
      // order.
      if (!found && g.name_ == nameOrPath && !g.IsDestroying()) found = &g;
    });
    if (found) break;
  }
  return found;
}

template <class F>
void Scene::ForEachComponent(std::vector<Component*>& list, F&& f) {
  // Snapshot of the count: components added during the pass wait for the next one.
  size_t n = list.size();
  // The second bound covers a list that shrinks during the pass. Components that have not had
  // Start are skipped.
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    Component* c = list[i];
    if (c->started_ && Live(c)) f(c);
  }
}

void Scene::Frame(float dt) {
  time_.unscaledDeltaTime = dt;
  // Held game time still reads input and runs the per-frame hooks, so a pause menu can be used.
  dt *= std::max(0.0f, time_.timeScale);
  time_.deltaTime = dt;
  time_.time += dt;
  ++time_.frameCount;

  // Index loops read the size each time, so a hook may add a system without invalidating the pass.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->ReadInput(*this);

  const double fixed = time_.fixedDeltaTime;
  accumulator_ += dt;
  int steps = 0;
  // The small tolerance lets a remainder just under one step count as a step. With a step of 0.02
  // and an empty accumulator, a frame of 0.05 runs two steps, leaves 0.01 and gives a fixedAlpha
  // of 0.5.
  while (accumulator_ + 1e-7 >= fixed && steps < time_.maxFixedStepsPerFrame) {
    time_.inFixedStep = true;
    time_.fixedTime += fixed;
    ForEachComponent(fixedUpdates_, [](Component* c) { c->FixedUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(*this, float(fixed));
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterFixedStep(*this);
    accumulator_ -= fixed;
    ++steps;
  }
  // With a cap of 5 and a step of 0.02, a frame of 0.5 still owes 0.4 after five steps; all of it
  // is dropped so that the debt cannot grow from frame to frame.
  if (steps == time_.maxFixedStepsPerFrame && accumulator_ > fixed) accumulator_ = 0;  // too slow: drop time
  // The tolerance above can leave the remainder slightly below zero.
  if (accumulator_ < 0) accumulator_ = 0;
  time_.inFixedStep = false;
  time_.fixedAlpha = float(std::clamp(accumulator_ / fixed, 0.0, 1.0));

  // First-frame hooks of components that are live by now.
  {
    // Start may add components, which land past n and are carried over to the next frame. As this
    // pass follows the fixed steps, a component gets its first Update in the frame of its Start,
    // but its first FixedUpdate in a later one.
    size_t n = pendingStart_.size();
    std::vector<Ref<Component>> waiting;
    for (size_t i = 0; i < n; ++i) {
      Component* c = pendingStart_[i].get();
      if (!c || c->started_ || c->IsDestroying()) continue;
      if (!Live(c) || !c->awoken_) {
        waiting.push_back(pendingStart_[i]);
        continue;
      }
      c->started_ = true;
      c->Start();
    }
    for (size_t i = n; i < pendingStart_.size(); ++i) waiting.push_back(pendingStart_[i]);
    pendingStart_ = std::move(waiting);
  }

  ForEachComponent(updates_, [](Component* c) { c->Update(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate(*this);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate(*this, dt);
  ForEachComponent(lateUpdates_, [](Component* c) { c->LateUpdate(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render(*this);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame(*this);
  FlushDestroyed();
}

}  // namespace ink
