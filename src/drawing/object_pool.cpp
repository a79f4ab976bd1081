// Object pool: template copies kept inactive under the pool's object until spawned again.
#include "drawing/object_pool.h"

#include <algorithm>

#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

// Keeps inactive copies of templates or prototype objects for reuse, so that spawning can
// reactivate one rather than build it. A source must first be registered through CreatePool,
// directly or from the startup list; Spawn then takes from that source's waiting queue and records
// the copy, and Recycle uses the record to find the queue to return it to. Both maps are keyed by
// address, so the references stored beside the keys decide whether an entry still means the same
// live object.
INK_REGISTER_COMPONENT(ObjectPool);

PoolSource::PoolSource(GameObject* prototype) : prototype_(prototype), prototypeKey_(prototype) {}

bool PoolSource::valid() const { return template_ || prototype_; }

// Identity of the source as an address, so two sources built on the same template share one pool.
// A template wins over a prototype. Once the prototype is gone the result is nullptr rather than
// its old address, which a new object could have taken over.
const void* PoolSource::key() const {
  if (template_) return template_.get();
  return prototype_ ? prototypeKey_ : nullptr;
}

std::string PoolSource::name() const {
  if (template_) return template_->path();
  return prototype_ ? prototype_->name() : std::string("(none)");
}

GameObject* PoolSource::Instantiate(Scene& scene, GameObject* parent, Vec3 localPosition,
                                    Quat localRotation) const {
  // The ink:: prefix is needed: inside this method the plain name finds the member, which hides
  // the free functions.
  if (template_) return ink::Instantiate(*template_, scene, parent, localPosition, localRotation);
  if (GameObject* p = prototype_.get()) return ink::Instantiate(*p, parent, localPosition, localRotation);
  return nullptr;
}

// The cached pointer counts only for the scene asked about, so with two scenes in use the calls
// switch it back and forth. A scene without a pool gets one here.
ObjectPool& ObjectPool::instance(Scene& scene) {
  if (_instance && &_instance->scene() == &scene && !_instance->IsDestroying()) return *_instance;
  if (ObjectPool* found = scene.FindObjectOfType<ObjectPool>(true)) {
    found->Register();
    return *found;
  }
  GameObject* holder = scene.CreateObject("ObjectPool");
  ObjectPool* pool = holder->AddComponent<ObjectPool>();
  // Explicit because Awake leaves the pointer alone while another live pool, perhaps one of
  // another scene, holds it.
  pool->Register();
  return *pool;
}

void ObjectPool::Register() { _instance = this; }

void ObjectPool::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("startupPoolMode", startupPoolMode);
  v.Field("startupPools", startupPools);
}

void ObjectPool::Awake() {
  if (!_instance || _instance->IsDestroying()) Register();
  if (startupPoolMode == StartupPoolMode::AtCreation) CreateStartupPools();
}

void ObjectPool::Start() {
  if (startupPoolMode == StartupPoolMode::AtFirstFrame) CreateStartupPools();
}

void ObjectPool::OnDestroy() {
  // A pool that no longer holds the pointer must not clear it for the one that does.
  if (_instance == this) _instance = nullptr;
}

void ObjectPool::CreateStartupPools() {
  if (startupPoolsCreated) return;
  // Set before loading, so an entry that fails is logged once and not tried again; the other
  // entries still get their pools.
  startupPoolsCreated = true;
  for (const StartupPool& entry : startupPools) {
    LoadResult loaded = Assets::Main().LoadTemplate(entry.template_);
    if (!loaded) {
      Log::Error("pool", "startup pool: no usable template \"", entry.template_, "\"");
      continue;
    }
    CreatePool(loaded, entry.size);
  }
}

// The first registration of a key wins: after a call with size 5, another with size 10 changes
// nothing and 5 copies stay.
void ObjectPool::CreatePool(const PoolSource& source, int initialSize) {
  if (!source.valid() || pooledObjects.count(source.key())) return;
  Pool& pool = pooledObjects[source.key()];
  pool.source = source;
  // With size 0 the empty pool is still registered, which is enough for Spawn to track copies and
  // for Recycle to keep them.
  if (initialSize <= 0) return;
  // Copies are made under an inactive holder so that none wakes up, then parked inactive.
  GameObject* holder = scene().CreateObject("pool-holder", gameObject());
  holder->SetActive(false);
  while (int(pool.waiting.size()) < initialSize) {
    GameObject* copy = source.Instantiate(scene(), holder, {}, Quat::Identity());
    // Without this exit a failing source would loop forever, since the queue would never reach the
    // size.
    if (!copy) break;
    // Switched off by its own flag before it leaves the inactive holder, which until now was what
    // kept it asleep.
    copy->SetActive(false);
    copy->SetParent(gameObject(), false);
    pool.waiting.push_back(Ref<GameObject>(copy));
  }
  scene().Destroy(holder);
}

GameObject* ObjectPool::Place(GameObject* copy, GameObject* parent, Vec3 position, Quat rotation) {
  copy->SetParent(parent, false);
  copy->transform().SetLocalPosition(position);
  copy->transform().SetLocalRotation(rotation);
  return copy;
}

// Reuses the copy that has waited longest, or makes a new one when none is left, so a pool grows
// with demand: with 2 waiting, a third spawn instantiates, and after all three are recycled 3 are
// waiting.
GameObject* ObjectPool::Spawn(const PoolSource& source, GameObject* parent, Vec3 position, Quat rotation) {
  if (!source.valid()) {
    Log::Error("pool", "spawn without a template");
    return nullptr;
  }
  auto it = pooledObjects.find(source.key());
  // Copies of an unregistered source are not recorded, so Recycle later destroys them instead of
  // keeping them.
  if (it == pooledObjects.end()) return source.Instantiate(scene(), parent, position, rotation);

  Pool& pool = it->second;
  while (!pool.waiting.empty()) {
    Ref<GameObject> next = pool.waiting.front();
    pool.waiting.pop_front();
    GameObject* copy = next.get();
    if (!copy || copy->IsDestroying()) continue;  // destroyed while it waited
    // Placed while still inactive, so whatever runs on activation already sees the final parent
    // and position.
    Place(copy, parent, position, rotation);
    copy->SetActive(true);
    // Assignment also replaces a stale entry left under the same address. The serial preserves
    // spawn order, which a map keyed by address does not give.
    spawnedObjects[copy] = {next, source.key(), nextSerial_++};
    return copy;
  }
  GameObject* copy = source.Instantiate(scene(), parent, position, rotation);
  if (copy) spawnedObjects[copy] = {Ref<GameObject>(copy), source.key(), nextSerial_++};
  return copy;
}

void ObjectPool::Recycle(Component* component) {
  if (component) Recycle(component->gameObject());
}

// Parks a recorded copy whose pool exists and destroys anything else. The strokes
// LinesDrawer::ResetLine passes in take the second path, as they are made by Instantiate and not
// by Spawn.
void ObjectPool::Recycle(GameObject* object) {
  if (!object || object->IsDestroying()) return;
  auto it = spawnedObjects.find(object);
  if (it != spawnedObjects.end() && it->second.object.get() == object) {
    // Looked up before the erase, which invalidates the iterator that holds the key.
    auto pool = pooledObjects.find(it->second.key);
    spawnedObjects.erase(it);
    if (pool != pooledObjects.end()) {
      pool->second.waiting.push_back(Ref<GameObject>(object));
      object->SetParent(gameObject(), false);
      object->SetActive(false);
      return;
    }
  } else if (it != spawnedObjects.end()) {
    spawnedObjects.erase(it);  // a stale entry for memory now used by another object
  }
  // Out of the world at once, deleted at the end of the frame.
  object->SetActive(false);
  scene().Destroy(object);
}

void ObjectPool::RecycleObject(GameObject* object) {
  if (object) instance(object->scene()).Recycle(object);
}

void ObjectPool::RecycleAll(const PoolSource& source) {
  // Works on a separate list because Recycle erases from the map that GetSpawned walks.
  std::vector<GameObject*> list;
  GetSpawned(source, list);
  for (GameObject* o : list) Recycle(o);
}

void ObjectPool::RecycleAll() {
  std::vector<const Spawned*> order;
  for (auto& [key, entry] : spawnedObjects)
    if (entry.object) order.push_back(&entry);
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  // References are copied out before the first Recycle, since each one erases an entry that the
  // sorted pointers refer to. An object that disappears meanwhile reads as null and is skipped.
  std::vector<Ref<GameObject>> list;
  for (const Spawned* s : order) list.push_back(s->object);
  for (Ref<GameObject>& o : list) Recycle(o.get());
}

bool ObjectPool::IsSpawned(const GameObject* object) const {
  auto it = spawnedObjects.find(object);
  // The object itself is read last, after the stored reference has confirmed it, so an outdated
  // address is never dereferenced.
  return it != spawnedObjects.end() && it->second.object.get() == object && !object->IsDestroying();
}

int ObjectPool::CountPooled(const PoolSource& source) const {
  auto it = pooledObjects.find(source.key());
  if (it == pooledObjects.end()) return 0;
  int n = 0;
  // The queue can hold copies destroyed while waiting, which stay until Spawn pops them, so its
  // size may exceed this count.
  for (auto& ref : it->second.waiting) n += ref && !ref->IsDestroying();
  return n;
}

int ObjectPool::CountSpawned(const PoolSource& source) const {
  int n = 0;
  for (auto& [key, entry] : spawnedObjects) n += entry.key == source.key() && entry.object;
  return n;
}

int ObjectPool::CountAllPooled() const {
  int n = 0;
  for (auto& [key, pool] : pooledObjects)
    for (auto& ref : pool.waiting) n += ref && !ref->IsDestroying();
  return n;
}

std::vector<GameObject*>& ObjectPool::GetPooled(const PoolSource& source, std::vector<GameObject*>& list,
                                                bool append) const {
  if (!append) list.clear();
  auto it = pooledObjects.find(source.key());
  if (it != pooledObjects.end())
    for (auto& ref : it->second.waiting)
      if (ref && !ref->IsDestroying()) list.push_back(ref.get());
  return list;
}

// Lists the copies oldest spawn first, which is also the order in which RecycleAll returns them to
// the queue.
std::vector<GameObject*>& ObjectPool::GetSpawned(const PoolSource& source, std::vector<GameObject*>& list,
                                                 bool append) const {
  if (!append) list.clear();
  std::vector<const Spawned*> order;
  for (auto& [key, entry] : spawnedObjects)
    if (entry.key == source.key() && entry.object) order.push_back(&entry);
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  for (const Spawned* s : order) list.push_back(s->object.get());
  return list;
}

void ObjectPool::DestroyPooled(const PoolSource& source) {
  auto it = pooledObjects.find(source.key());
  if (it == pooledObjects.end()) return;
  for (auto& ref : it->second.waiting)
    if (ref) scene().Destroy(ref.get());
  // Only the queue is emptied; the source stays registered, so later spawns are still tracked and
  // recycled into it.
  it->second.waiting.clear();
}

void ObjectPool::DestroyAll(const PoolSource& source) {
  // Must come first: it moves the spawned copies into the queue that the next call destroys. With
  // 3 spawned and 2 waiting, all 5 go.
  RecycleAll(source);
  DestroyPooled(source);
}

}  // namespace ink
