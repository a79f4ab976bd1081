// Object pool: spawning without a pool, reuse of waiting copies, destroyed copies skipped, and
// recycling of objects no pool made.
#include "drawing/object_pool.h"

#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

using namespace ink;

namespace {

// Counts wake-ups, so that a test can tell a reused copy from a fresh one.
class WakeCounter : public Component {
  INK_COMPONENT(WakeCounter)
 public:
  int awakes = 0, enables = 0;
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
};
INK_REGISTER_COMPONENT(WakeCounter);

class ObjectPoolTest : public ::testing::Test {
 protected:
  Scene scene;
  Assets assets{INK_TEST_FIXTURES "/flow"};
  LoadResult token = assets.LoadTemplate("pool/Token");
  void TearDown() override { scene.Clear(); }
};

TEST_F(ObjectPoolTest, FirstUseWithoutAPoolObjectCreatesOneAtTheOrigin) {
  ASSERT_TRUE(token);
  ObjectPool& pool = ObjectPool::instance(scene);
  EXPECT_EQ(pool.gameObject()->name(), "ObjectPool");
  EXPECT_EQ(pool.transform().position(), Vec3(0, 0, 0));
  EXPECT_EQ(&ObjectPool::instance(scene), &pool);
}

TEST_F(ObjectPoolTest, WithoutAPoolSpawnInstantiatesAndRecycleDestroys) {
  ObjectPool& pool = ObjectPool::instance(scene);
  GameObject* parent = scene.CreateObject("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  GameObject* copy = pool.Spawn(token, parent, {1, 2, 0});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->transform().position(), Vec3(11, 2, 0));
  EXPECT_FALSE(pool.IsSpawned(copy));

  Ref<GameObject> ref(copy);
  pool.Recycle(copy);
  scene.Frame(1 / 60.f);
  EXPECT_FALSE(ref);  // never pooled, so recycling destroyed it
}

TEST_F(ObjectPoolTest, RecyclingAnObjectNoPoolMadeDestroysIt) {
  GameObject* line = scene.CreateObject("line");
  Ref<GameObject> ref(line);
  ObjectPool::RecycleObject(line);
  EXPECT_TRUE(line->IsDestroying());
  scene.Frame(1 / 60.f);
  EXPECT_FALSE(ref);
}

TEST_F(ObjectPoolTest, RecycledCopyIsParkedInactiveAndReusedWithoutANewAwake) {
  GameObject* prototype = scene.CreateObject("bomb");
  prototype->SetActive(false);
  prototype->AddComponent<WakeCounter>();
  ObjectPool& pool = ObjectPool::instance(scene);
  pool.CreatePool(prototype, 2);
  EXPECT_EQ(pool.CountPooled(prototype), 2);

  GameObject* a = pool.Spawn(prototype, {3, 0, 0});
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_TRUE(pool.IsSpawned(a));
  EXPECT_EQ(pool.CountPooled(prototype), 1);
  EXPECT_EQ(a->GetComponent<WakeCounter>()->awakes, 1);

  pool.Recycle(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->parent(), pool.gameObject());
  EXPECT_EQ(pool.CountPooled(prototype), 2);
  EXPECT_EQ(pool.CountSpawned(prototype), 0);

  // The queue is oldest first: the copy that waited longest comes back before the recycled one.
  GameObject* b = pool.Spawn(prototype, {0, 0, 0});
  GameObject* c = pool.Spawn(prototype, {0, 0, 0});
  EXPECT_NE(b, a);
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->GetComponent<WakeCounter>()->awakes, 1);
  EXPECT_EQ(c->GetComponent<WakeCounter>()->enables, 2);
}

TEST_F(ObjectPoolTest, SpawnSkipsAWaitingCopyThatWasDestroyed) {
  ObjectPool& pool = ObjectPool::instance(scene);
  pool.CreatePool(token, 2);
  std::vector<GameObject*> waiting;
  pool.GetPooled(token, waiting);
  ASSERT_EQ(waiting.size(), 2u);
  scene.Destroy(waiting[0]);
  scene.Frame(1 / 60.f);

  EXPECT_EQ(pool.Spawn(token, {}), waiting[1]);
  // The list is empty now: the next spawn makes a new copy and still records it.
  GameObject* fresh = pool.Spawn(token, {});
  EXPECT_NE(fresh, waiting[1]);
  EXPECT_TRUE(pool.IsSpawned(fresh));
  EXPECT_EQ(pool.CountSpawned(token), 2);

  pool.RecycleAll();
  EXPECT_EQ(pool.CountPooled(token), 2);
  pool.DestroyAll(token);
  scene.Frame(1 / 60.f);
  EXPECT_EQ(pool.CountAllPooled(), 0);
}

}  // namespace
