// Lifecycle order, deferred destruction and checked references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.h"

using namespace ink;

namespace {

// Checks the order in which a scene calls component hooks, when destroyed objects really
// disappear, and how transforms and type queries follow changes. Probe appends each hook call to
// the shared g_events list, tagged with its id, so a test compares a whole sequence at once. The
// list outlives each test, so the fixture clears it in SetUp, and tests clear it again between
// steps to see only the latest calls. The type query test counts updates in the component itself
// instead.
std::vector<std::string> g_events;

class Probe : public Component {
  INK_COMPONENT(Probe)
 public:
  Probe() = default;
  explicit Probe(std::string i) : id(std::move(i)) {}
  std::string id = "p";
  void Awake() override { g_events.push_back(id + ".Awake"); }
  void OnEnable() override { g_events.push_back(id + ".OnEnable"); }
  // The frame number shows which Scene::Frame call ran the hook: s.Start@2 means the second frame.
  void Start() override { g_events.push_back(id + ".Start@" + std::to_string(scene().time().frameCount)); }
  void Update() override { g_events.push_back(id + ".Update@" + std::to_string(scene().time().frameCount)); }
  void OnDisable() override { g_events.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_events.push_back(id + ".OnDestroy"); }
};

// Spawns a child probe from its Update once.
class Spawner : public Component {
  INK_COMPONENT(Spawner)
 public:
  bool done = false;
  // Creates an object while the scene is in the middle of its own updates. The flag is set first,
  // so later frames add no further probes to the log.
  void Update() override {
    if (done) return;
    done = true;
    GameObject* o = scene().CreateObject("spawned");
    o->AddComponent<Probe>("s");
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  Scene scene;
};

TEST_F(LifecycleTest, CreationRunsOnFirstActivationAndStartWaitsForTheNextFrame) {
  GameObject* hidden = scene.CreateObject("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Probe>("h");
  GameObject* spawner = scene.CreateObject("spawner");
  spawner->AddComponent<Spawner>();
  EXPECT_TRUE(g_events.empty());  // inactive: nothing yet

  scene.Frame(1 / 60.f);  // frame 1: spawner starts and spawns "s"
  // The exact match also proves that the new probe gets neither Start nor Update in the frame that
  // created it, and that the inactive "h" stays silent.
  EXPECT_EQ(g_events, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
  g_events.clear();
  scene.Frame(1 / 60.f);  // frame 2: the spawned probe's first frame
  EXPECT_EQ(g_events, (std::vector<std::string>{"s.Start@2", "s.Update@2"}));
  g_events.clear();

  hidden->SetActive(true);
  // Activation runs the held-back hooks inside SetActive itself, with no frame in between.
  EXPECT_EQ(g_events, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
  g_events.clear();
  hidden->SetActive(false);
  hidden->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"h.OnDisable", "h.OnEnable"}));  // Awake only once
}

TEST_F(LifecycleTest, DestructionIsDeferredAndRefsReadAbsentAfterwards) {
  GameObject* parent = scene.CreateObject("parent");
  GameObject* child = scene.CreateObject("child", parent);
  Probe* p = child->AddComponent<Probe>();
  Ref<GameObject> parentRef = parent;
  Ref<Probe> probeRef = p;
  scene.Frame(0.02f);
  g_events.clear();

  scene.Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there until the frame ends
  // Destroying the parent marks the child's component too, although nothing was called on the
  // child.
  EXPECT_TRUE(probeRef->IsDestroying());
  // Lookup by name skips dying objects at once, while references to them still resolve.
  EXPECT_EQ(scene.Find("child"), nullptr);
  scene.Frame(0.02f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));  // no Update while dying
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(probeRef);
  // Only the references are read here: the raw pointers parent, child and p are not told that
  // their objects are gone.
  EXPECT_EQ(probeRef.get(), nullptr);
  EXPECT_EQ(scene.rootCount(), 0u);
}

TEST_F(LifecycleTest, ConstructionScopeHoldsAwakeUntilTheTreeIsBuilt) {
  GameObject* root;
  {
    // Hooks wait for the end of this scope, so the ids assigned after AddComponent are in place
    // when Awake logs them: a.Awake, not p.Awake.
    Scene::ConstructionScope build(scene);
    root = scene.CreateObject("root");
    root->AddComponent<Probe>()->id = "a";
    scene.CreateObject("kid", root)->AddComponent<Probe>()->id = "b";
    EXPECT_TRUE(g_events.empty());
  }
  // The parent comes before the child, and each probe finishes its Awake and OnEnable pair before
  // the next begins.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST(TransformTest, WorldValuesFollowParentsAndReparentingKeepsOrResets) {
  Scene scene;
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b");
  a->transform().SetLocalPosition({2, 0, 0});
  a->transform().SetLocalEulerAngles({0, 0, 90});
  a->transform().SetLocalScale({2, 2, 1});
  b->transform().SetLocalPosition({1, 1, 0});

  b->SetParent(a, true);
  Vec3 w = b->transform().position();
  EXPECT_NEAR(w.x, 1, 1e-5);
  EXPECT_NEAR(w.y, 1, 1e-5);
  Vec3 local = b->transform().localPosition();  // (1,1) seen from a rotated, scaled parent at (2,0)
  // The offset from the parent is (1,1) - (2,0) = (-1,1). Turning it back by 90 degrees gives
  // (1,1), and dividing by the scale of 2 gives (0.5,0.5).
  EXPECT_NEAR(local.x, 0.5f, 1e-5);
  EXPECT_NEAR(local.y, 0.5f, 1e-5);
  EXPECT_NEAR(b->transform().lossyScale().x, 1, 1e-5);

  // With false the local values are kept, so the local 0.5 becomes the world x and b moves from 1
  // to 0.5.
  b->SetParent(nullptr, false);
  EXPECT_NEAR(b->transform().position().x, 0.5f, 1e-5);

  // Three different angles make a swapped axis show up in the round trip.
  Quat q = Quat::Euler(10, 20, 30);
  Vec3 e = q.ToEuler();
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
}

}  // namespace

namespace {

class Tracked : public Component {
  INK_COMPONENT(Tracked)
};
class TrackedChild : public Tracked {
  INK_COMPONENT(TrackedChild)
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

TEST(SceneQueryTest, TypeQueriesFollowComponentsAsTheyComeAndGoAndOnlyOverridersAreUpdated) {
  Scene scene;
  EXPECT_TRUE(scene.FindObjectsOfType<Tracked>().empty());  // the index exists from here on
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b");
  a->AddComponent<Tracked>();
  auto* child = b->AddComponent<TrackedChild>();
  // TrackedChild derives from Tracked, so a query for the base type counts both components.
  EXPECT_EQ(scene.FindObjectsOfType<Tracked>().size(), 2u);
  EXPECT_EQ(scene.FindObjectOfType<TrackedChild>(), child);
  b->SetActive(false);
  EXPECT_EQ(scene.FindObjectsOfType<Tracked>().size(), 1u);
  EXPECT_EQ(scene.FindObjectsOfType<Tracked>(true).size(), 2u);
  b->SetActive(true);

  // The mask holds a bit for each overridden hook: none for Tracked, and exactly the update bit
  // for its child.
  EXPECT_EQ(a->GetComponent<Tracked>()->HookMask(), 0u);
  EXPECT_EQ(child->HookMask(), unsigned(kHookUpdate));
  scene.Frame(0.02f);
  scene.Frame(0.02f);
  EXPECT_EQ(child->updates, 2);  // created before frame 1: started and updated in both frames

  scene.Destroy(a);
  EXPECT_EQ(scene.FindObjectsOfType<Tracked>().size(), 1u);  // dying ones are left out at once
  scene.Frame(0.02f);
  // Leaving the dying component out early and removing it later must not lower the count twice.
  EXPECT_EQ(scene.FindObjectsOfType<Tracked>().size(), 1u);
  // Only the component is destroyed this time; its object b stays in the scene.
  scene.Destroy(child);
  scene.Frame(0.02f);
  EXPECT_TRUE(scene.FindObjectsOfType<Tracked>().empty());
  EXPECT_EQ(scene.FindObjectOfType<TrackedChild>(), nullptr);
}

}  // namespace
