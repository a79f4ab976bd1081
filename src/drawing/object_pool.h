// Reuses copies of templates: spawning from a pool reactivates a waiting copy, recycling puts a
// copy back; recycling an object that no pool spawned destroys it (this is how lines are removed).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/template.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ink {

class Scene;

// What copies are made from: a loaded template, or a live object used as a prototype. Two sources
// name the same pool when they name the same template or the same object.
class PoolSource {
 public:
  PoolSource() = default;
  PoolSource(std::shared_ptr<const Template> t) : template_(std::move(t)) {}
  PoolSource(const LoadResult& loaded) : template_(loaded.value) {}
  PoolSource(GameObject* prototype);
  PoolSource(GameObject& prototype) : PoolSource(&prototype) {}

  bool valid() const;
  const void* key() const;
  std::string name() const;
  // A new copy under `parent` at a local position and rotation; its Awake runs only if it ends up
  // active in the hierarchy.
  GameObject* Instantiate(Scene& scene, GameObject* parent, Vec3 localPosition, Quat localRotation) const;

 private:
  std::shared_ptr<const Template> template_;
  Ref<GameObject> prototype_;
  const void* prototypeKey_ = nullptr;
};

class ObjectPool : public Component {
  INK_COMPONENT(ObjectPool)

 public:
  enum class StartupPoolMode { AtCreation, AtFirstFrame, CallManually };
  struct StartupPool {
    int size = 0;
    std::string template_;  // resource path of the template, "prefabs/Boom"
    void Reflect(FieldVisitor& v) {
      v.Field("size", size);
      v.Field("template", template_);
    }
  };

  StartupPoolMode startupPoolMode = StartupPoolMode::AtCreation;
  std::vector<StartupPool> startupPools;

  // The scene's pool: the registered one, else the first ObjectPool in the scene, else a new object
  // "ObjectPool" at the origin with a new pool.
  static ObjectPool& instance(Scene& scene);

  void CreateStartupPools();
  void CreatePool(const PoolSource& source, int initialSize = 0);

  // Position and rotation are local to `parent` (nullptr: the scene root).
  GameObject* Spawn(const PoolSource& source, GameObject* parent = nullptr, Vec3 position = {},
                    Quat rotation = Quat::Identity());
  GameObject* Spawn(const PoolSource& source, Vec3 position, Quat rotation = Quat::Identity()) {
    return Spawn(source, nullptr, position, rotation);
  }
  // Back into its pool when a pool spawned it; destroyed otherwise.
  void Recycle(GameObject* object);
  void Recycle(Component* component);
  void RecycleAll(const PoolSource& source);
  void RecycleAll();

  bool IsSpawned(const GameObject* object) const;
  int CountPooled(const PoolSource& source) const;
  int CountSpawned(const PoolSource& source) const;
  int CountAllPooled() const;
  // Fills `list` (cleared first unless `append`) and returns it.
  std::vector<GameObject*>& GetPooled(const PoolSource& source, std::vector<GameObject*>& list,
                                      bool append = false) const;
  std::vector<GameObject*>& GetSpawned(const PoolSource& source, std::vector<GameObject*>& list,
                                       bool append = false) const;
  void DestroyPooled(const PoolSource& source);
  void DestroyAll(const PoolSource& source);

  // The forms the game uses, on the scene's pool.
  static GameObject* Spawn(Scene& scene, const PoolSource& source, Vec3 position) {
    return instance(scene).Spawn(source, nullptr, position);
  }
  static void RecycleObject(GameObject* object);

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct Pool {
    PoolSource source;
    std::deque<Ref<GameObject>> waiting;  // oldest first
  };
  struct Spawned {
    Ref<GameObject> object;
    const void* key = nullptr;
    uint64_t serial = 0;  // spawn order, so that recycling all goes in a repeatable order
  };

  GameObject* Place(GameObject* copy, GameObject* parent, Vec3 position, Quat rotation);
  void Register();

  static inline ObjectPool* _instance = nullptr;
  std::unordered_map<const void*, Pool> pooledObjects;
  std::unordered_map<const GameObject*, Spawned> spawnedObjects;
  bool startupPoolsCreated = false;
  uint64_t nextSerial_ = 0;
};

}  // namespace ink

INK_ENUM_NAMES(ink::ObjectPool::StartupPoolMode, "AtCreation", "AtFirstFrame", "CallManually");
