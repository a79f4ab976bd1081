// Scene: owns every GameObject, runs the frame in a fixed phase order, defers destruction to the
// end of the frame, and hosts the engine systems (physics, routines, tweens, rendering...).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/random.h"
#include "platform/scene/game_object.h"
#include "platform/time/clock.h"

namespace ink {

class Scene;

// An engine service with hooks at fixed points of the frame. Each hook runs for every system in
// the order the systems were added.
class System {
 public:
  virtual ~System() = default;
  virtual void ReadInput(Scene&) {}
  virtual void FixedStep(Scene&, float dt) {}  // after the components' FixedUpdate: physics
  virtual void AfterFixedStep(Scene&) {}       // routines waiting for the fixed step
  virtual void AfterUpdate(Scene&) {}          // routines whose wait ended
  virtual void Animate(Scene&, float dt) {}    // tweens, animation players, particles
  virtual void Render(Scene&) {}
  virtual void EndOfFrame(Scene&) {}                      // routines waiting for the end of the frame
  virtual void ObjectDestroyed(Scene&, GameObject&) {}    // just before the object is deleted
  virtual void ComponentDestroyed(Scene&, Component&) {}  // one destroyed without its object, likewise
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new active object at the origin, under `parent` or at the root.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Deferred: the object (with its subtree) or component is deleted at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(Component* component);

  size_t rootCount() const { return roots_.size(); }
  GameObject* root(size_t i) const { return roots_[i].get(); }
  // First object with that name anywhere in the scene, active or not; a path "a/b" from a root.
  GameObject* Find(std::string_view nameOrPath) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  // One whole frame of `dt` game seconds (see DESIGN: input, fixed steps, first frames, update,
  // routines, tweens, late update, render, end of frame, destruction).
  void Frame(float dt);
  const Time& time() const { return time_; }
  Time& time() { return time_; }
  Random& random() { return random_; }

  template <class T>
  T* GetSystem() const {
    auto it = systemIndex_.find(typeid(T));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T, class... A>
  T& AddSystem(A&&... args) {
    auto sys = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *sys;
    systemIndex_[typeid(T)] = sys.get();
    systems_.push_back(std::move(sys));
    return ref;
  }
  template <class T>
  T& GetOrAddSystem() {
    if (T* s = GetSystem<T>()) return *s;
    return AddSystem<T>();
  }

  // While one is alive, activation hooks (Awake, OnEnable) are held back and run when the
  // outermost scope ends, in the order the objects were activated. Used while a template is
  // being built so that every field and reference is set before any Awake runs.
  class ConstructionScope {
   public:
    explicit ConstructionScope(Scene& s) : scene_(s) { ++scene_.constructionDepth_; }
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

   private:
    Scene& scene_;
  };

  // Destroys everything now, calling OnDisable/OnDestroy. The scene stays usable.
  void Clear();

  // Counts for benchmarks and debugging.
  size_t liveComponentCount() const { return components_.size(); }

  // Bumped by every change of any object's transform, parent or layer, so that a system can
  // skip its pass over the objects it follows when nothing changed since its last look.
  unsigned objectChanges() const { return objectChanges_; }
  // Bumped by every change of any object's parent (depths and ancestors may differ).
  unsigned hierarchyChanges() const { return hierarchyChanges_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  // Called by GameObject when activation or component sets change.
  void ComponentAdded(Component* c);
  void Activate(Component* c);    // Awake (once) + OnEnable, possibly deferred
  void Deactivate(Component* c);  // OnDisable if OnEnable ran
  void RunActivation(Component* c);
  void FlushDestroyed();
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* c);
  void MarkDestroying(GameObject* o);
  bool Live(Component* c) const { return !c->IsDestroying() && c->enabled_ && c->owner_->activeInHierarchy_; }
  template <class F>
  void ForEachComponent(std::vector<Component*>& list, F&& f);

  // Components by queried type, kept up to date as components come and go, so that finding the
  // cameras of a scene with thousands of colliders does not test every component each time.
  struct TypeIndexEntry {
    bool (*matches)(const Component*) = nullptr;
    std::vector<Component*> items;  // creation order
  };
  template <class T>
  const std::vector<Component*>& Indexed() const;

  std::vector<std::unique_ptr<GameObject>> roots_;
  unsigned objectChanges_ = 0, hierarchyChanges_ = 0;
  std::vector<Component*> components_;  // every component, creation order; compacted at frame end
  // The components that override each per-frame hook, creation order.
  std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
  bool componentsDirty_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> pendingActivation_;
  int constructionDepth_ = 0;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemIndex_;
  mutable std::unordered_map<std::type_index, TypeIndexEntry> typeIndex_;
  Time time_;
  Random random_;
  double accumulator_ = 0;
  bool clearing_ = false;
};

template <class T>
const std::vector<Component*>& Scene::Indexed() const {
  auto [it, inserted] = typeIndex_.try_emplace(std::type_index(typeid(T)));
  TypeIndexEntry& entry = it->second;
  if (inserted) {
    entry.matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    for (Component* c : components_)
      if (entry.matches(c)) entry.items.push_back(c);
  }
  return entry.items;
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (Component* c : Indexed<T>()) {
    if (c->IsDestroying()) continue;
    if (!includeInactive && !c->owner_->activeInHierarchy_) continue;
    return dynamic_cast<T*>(c);
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : Indexed<T>()) {
    if (c->IsDestroying()) continue;
    if (!includeInactive && !c->owner_->activeInHierarchy_) continue;
    out.push_back(dynamic_cast<T*>(c));
  }
  return out;
}

// Singleton helper for managers: call from Awake. The first copy becomes `instance`; a later one
// destroys its own object and returns false. Release from OnDestroy.
template <class T>
bool ClaimSingleton(T*& instance, T* self) {
  if (instance && instance != self) {
    self->scene().Destroy(self->gameObject());
    return false;
  }
  instance = self;
  return true;
}
template <class T>
void ReleaseSingleton(T*& instance, T* self) {
  if (instance == self) instance = nullptr;
}

}  // namespace ink
