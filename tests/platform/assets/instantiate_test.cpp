// Templates into scenes: the tree as the file gives it, every field and reference set before the
// first Awake, Awake in tree order, prefabs with overrides, placement.
#include "platform/assets/instantiate.h"

#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/assets/test_components.h"
#include "platform/scene/scene.h"

using namespace ink;
using namespace ink::test;

namespace {

// Tolerance for values that pass through rotations or colour conversion and may not come back
// exact.
constexpr float kEps = 1e-4f;

// Compares axis by axis, so a failure names the axis that is off.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

// Each test gets an empty scene and its own Assets on the fixture folder, so neither objects nor
// cached templates carry over between tests.
class InstantiateTest : public ::testing::Test {
 protected:
  void SetUp() override { AwakeLog().clear(); }
  // Returns a reference into a shared template. The pointer is stored in held first, which keeps
  // the reference valid until the test ends whatever happens to the cache.
  const Template& Load(const char* path) {
    LoadResult r = assets.LoadTemplate(path);
    EXPECT_TRUE(r) << (r.errors.empty() ? "not found" : r.errors.front());
    held.push_back(r.value);
    return *r.value;
  }
  Assets assets{INK_TEST_FIXTURES "/templates"};
  Scene scene;
  std::vector<std::shared_ptr<const Template>> held;
};

TEST_F(InstantiateTest, BuildsTheTreeTheFileDescribes) {
  const Template& t = Load("Level/Tree");
  // Level, Door, Hidden, Wheel and Back. The inactive branch is counted as well.
  EXPECT_EQ(t.objectCount(), 5u);
  GameObject* area = scene.CreateObject("PlayArea");
  GameObject* root = Instantiate(t, scene, area);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->parent(), area);
  EXPECT_EQ(root->name(), "Level");
  EXPECT_EQ(root->tag(), "Respawn");
  EXPECT_EQ(root->layer(), 9);  // "Player" in project.json
  ExpectNear(root->transform().localPosition(), {1, 2, 0});
  ASSERT_EQ(root->childCount(), 3u);

  GameObject* door = root->FindChild("Door");
  GameObject* hidden = root->FindChild("Hidden");
  GameObject* wheel = root->FindChild("Hidden/Wheel");
  GameObject* back = root->FindChild("Back");
  ASSERT_TRUE(door && hidden && wheel && back);
  EXPECT_EQ(door->tag(), "Untagged");
  ExpectNear(door->transform().localEulerAngles(), {0, 0, 90});
  ExpectNear(door->transform().localScale(), {2, 2, 2});
  EXPECT_FALSE(hidden->activeSelf());
  // Wheel is off through its parent Hidden, which is why this asks for the state in the hierarchy.
  EXPECT_FALSE(wheel->activeInHierarchy());
  ExpectNear(wheel->transform().localEulerAngles(), {0, 0, 45});
  ExpectNear(wheel->transform().localScale(), {1, 3, 1});
  EXPECT_EQ(back->layer(), 8);
  ExpectNear(back->transform().localPosition(), {0, 0, 5});

  auto* g = root->GetComponent<Gadget>();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->flag);
  EXPECT_EQ(g->count, 7);
  EXPECT_FLOAT_EQ(g->speed, 2.5f);
  EXPECT_EQ(g->label, "root");
  EXPECT_EQ(g->offset, Vec2(0.5f, -1));
  EXPECT_EQ(g->point, Vec3(1, 2, 3));
  EXPECT_NEAR(g->tint.r, 1, kEps);
  EXPECT_NEAR(g->tint.g, 0, kEps);
  // The alpha comes from a byte: 128 / 255 is about 0.502, not exactly one half.
  EXPECT_NEAR(g->tint.a, 128 / 255.0f, kEps);
  EXPECT_EQ(g->mood, Mood::Angry);
  EXPECT_EQ(g->target.get(), door);
  EXPECT_EQ(g->marker.get(), door->GetComponent<Marker>());
  EXPECT_EQ(g->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(g->targets.size(), 3u);
  EXPECT_EQ(g->targets[0].get(), door);
  // References into an inactive branch resolve like the others.
  EXPECT_EQ(g->targets[1].get(), wheel);
  EXPECT_EQ(g->targets[2].get(), nullptr);
  EXPECT_EQ(g->moods, (std::vector<Mood>{Mood::Sleepy, Mood::Angry}));
  EXPECT_EQ(g->binding.target.get(), wheel);
  EXPECT_EQ(g->binding.operation, "Spin");
  ASSERT_EQ(g->bindings.size(), 2u);
  EXPECT_EQ(g->bindings[0].target.get(), door);
  EXPECT_EQ(g->bindings[0].count, 2);
  // A binding without a target is kept in the list together with its other fields.
  EXPECT_EQ(g->bindings[1].target.get(), nullptr);
  EXPECT_EQ(g->bindings[1].operation, "Close");

  auto* wheelMarker = wheel->GetComponent<Marker>();
  EXPECT_FALSE(wheelMarker->enabled());
  EXPECT_EQ(wheelMarker->value, 5);
  auto* link = back->GetComponent<Linker>();
  EXPECT_EQ(link->any.get(), door->GetComponent<Marker>());  // picked by class name
  EXPECT_EQ(link->marker.get(), back->GetComponent<Marker>());
  ASSERT_EQ(link->markers.size(), 3u);
  // Being disabled and on an inactive object does not keep a component from being referenced.
  EXPECT_EQ(link->markers[1].get(), wheelMarker);
  EXPECT_EQ(link->markers[2].get(), back->GetComponent<Marker>());
}

TEST_F(InstantiateTest, EveryFieldIsSetBeforeAnyAwakeAndAwakeRunsInTreeOrder) {
  const Template& t = Load("Level/Tree");
  // Wheel is missing from the log below because its parent Hidden is inactive.
  GameObject* root = Instantiate(t, scene, nullptr);
  // The root's Awake ran first, yet saw the door's field value and its own placement.
  EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"Level:Gadget", "Door:Marker", "Back:Marker"}));
  const Gadget::Seen& seen = root->GetComponent<Gadget>()->seen;
  EXPECT_TRUE(seen.ran);
  EXPECT_EQ(seen.count, 7);
  EXPECT_EQ(seen.targetName, "Door");
  // 42 is the value of Door's Marker, which had not woken yet when the root read it.
  EXPECT_EQ(seen.markerValue, 42);
  ExpectNear(seen.position, {1, 2, 0});

  // The inactive branch wakes when shown.
  AwakeLog().clear();
  // Wheel's Marker is disabled in the file and still wakes: Awake depends on the object being
  // active, not on the component being enabled.
  root->FindChild("Hidden")->SetActive(true);
  EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"Wheel:Marker"}));
}

TEST_F(InstantiateTest, PlacementIsAppliedBeforeAwake) {
  const Template& t = Load("Level/Tree");
  GameObject* parent = scene.CreateObject("Spawner");
  parent->transform().SetLocalPosition({10, 0, 0});
  // The position is local to the parent and replaces the file's (1, 2, 0). With Spawner at x = 10
  // and not rotated, -2 becomes 8 in the world.
  GameObject* root = Instantiate(t, scene, parent, Vec3{-2, 4, 0}, Quat::Euler(0, 0, 30));
  ExpectNear(root->transform().localPosition(), {-2, 4, 0});
  ExpectNear(root->transform().position(), {8, 4, 0});
  ExpectNear(root->transform().localEulerAngles(), {0, 0, 30});
  // The Gadget records its local position, hence -2 and not 8.
  ExpectNear(root->GetComponent<Gadget>()->seen.position, {-2, 4, 0});
  EXPECT_EQ(root->GetComponent<Gadget>()->seen.parentName, "Spawner");
}

TEST_F(InstantiateTest, CopiesAreIndependentAndNeverReachThePrototype) {
  const Template& t = Load("Level/Tree");
  GameObject* a = Instantiate(t, scene, nullptr);
  GameObject* b = Instantiate(t, scene, nullptr);
  ASSERT_NE(a, b);
  a->GetComponent<Gadget>()->count = 100;
  EXPECT_EQ(b->GetComponent<Gadget>()->count, 7);
  // Each copy refers to its own Door, neither to the other copy's nor to the prototype's.
  EXPECT_EQ(b->GetComponent<Gadget>()->target.get(), b->FindChild("Door"));
  // The prototype keeps its values and never woke.
  auto* proto = t.root().GetComponent<Gadget>();
  EXPECT_EQ(proto->count, 7);
  // The prototype only supplies values. Waking it would run game code on an object that is in no
  // level.
  EXPECT_FALSE(proto->awoken());
  // FindById takes the id from the file, "door", while FindChild takes the object's name, "Door".
  EXPECT_EQ(t.FindById("door"), t.root().FindChild("Door"));
  // Just the two copies; the prototype is not an object of this scene.
  EXPECT_EQ(scene.rootCount(), 2u);
}

TEST_F(InstantiateTest, UnderAnInactiveParentNothingWakesUntilShown) {
  const Template& t = Load("Level/Tree");
  GameObject* parent = scene.CreateObject("Pool");
  // Switched off before Instantiate, so the new tree is never active in the hierarchy until the
  // parent is shown.
  parent->SetActive(false);
  GameObject* root = Instantiate(t, scene, parent);
  EXPECT_TRUE(AwakeLog().empty());
  EXPECT_FALSE(root->GetComponent<Gadget>()->awoken());
  parent->SetActive(true);
  EXPECT_EQ(AwakeLog().front(), "Level:Gadget");
  // The late Awake still finds the fields that were set when the tree was built.
  EXPECT_EQ(root->GetComponent<Gadget>()->seen.markerValue, 42);
}

TEST_F(InstantiateTest, ParentInAnotherSceneIsRefused) {
  const Template& t = Load("Level/Tree");
  Scene other;
  GameObject* foreign = other.CreateObject("Foreign");
  // A parent and its children must share one scene. The call returns null and, as the next two
  // checks show, leaves nothing behind in either scene.
  EXPECT_EQ(Instantiate(t, scene, foreign), nullptr);
  EXPECT_EQ(scene.rootCount(), 0u);
  EXPECT_EQ(foreign->childCount(), 0u);
}

TEST_F(InstantiateTest, PrefabInstancesTakeTheirOverrides) {
  const Template& t = Load("Level/WithPrefab");
  // Checked before Instantiate: loading the level has already loaded the prefabs it uses.
  EXPECT_TRUE(assets.IsCached("prefabs/Stick"));
  EXPECT_TRUE(assets.IsCached("prefabs/Pair"));
  GameObject* root = Instantiate(t, scene, nullptr);

  GameObject* hero = root->FindChild("Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->tag(), "Finish");  // overridden on the instance root
  EXPECT_EQ(hero->layer(), 9);       // from the prefab
  ExpectNear(hero->transform().localPosition(), {3, 0, 0});
  ASSERT_EQ(hero->childCount(), 2u);  // the prefab's Body, then the added Hat
  EXPECT_EQ(hero->child(1)->name(), "Hat");
  EXPECT_EQ(hero->child(1)->GetComponent<Marker>()->value, 77);

  GameObject* body = hero->FindChild("Body");
  GameObject* head = hero->FindChild("Body/Head");
  ASSERT_TRUE(body && head);
  EXPECT_EQ(body->GetComponent<Marker>()->value, 1);
  EXPECT_EQ(body->GetComponent<Marker>()->label, "overridden");
  ExpectNear(head->transform().localPosition(), {0, 2, 0});
  // Overrides for several components of one class go by position. The first entry is empty and
  // leaves 2 alone; the second sets 30 and disables its Marker.
  std::vector<Marker*> headMarkers = head->GetComponents<Marker>();
  ASSERT_EQ(headMarkers.size(), 2u);
  EXPECT_EQ(headMarkers[0]->value, 2);  // an entry with no fields leaves the first as it was
  EXPECT_EQ(headMarkers[1]->value, 30);
  EXPECT_FALSE(headMarkers[1]->enabled());

  auto* heroGadget = hero->GetComponent<Gadget>();
  EXPECT_EQ(heroGadget->label, "stick");  // prefab value kept
  EXPECT_EQ(heroGadget->count, 9);        // overridden
  // An override may point to an object deep inside the prefab it belongs to.
  EXPECT_EQ(heroGadget->target.get(), head);
  EXPECT_EQ(heroGadget->marker.get(), headMarkers[0]);  // the prefab's own reference, remapped
  // It may also point out of the prefab, here to Sign, which belongs to the level.
  EXPECT_EQ(heroGadget->binding.target.get(), root->FindChild("Sign"));

  auto* levelGadget = root->GetComponent<Gadget>();
  // The reverse direction: the level's own component refers to parts inside the prefab instance.
  EXPECT_EQ(levelGadget->target.get(), head);
  EXPECT_EQ(levelGadget->marker.get(), body->GetComponent<Marker>());
  ASSERT_EQ(levelGadget->targets.size(), 3u);
  EXPECT_EQ(levelGadget->targets[0].get(), hero);
  // Pair contains Stick instances of its own, so this path crosses two prefab levels.
  GameObject* leftHead = root->FindChild("Pair/Left/Body/LeftHead");
  ASSERT_NE(leftHead, nullptr);  // renamed by the nested prefab's own override
  EXPECT_EQ(levelGadget->targets[1].get(), leftHead);
  EXPECT_EQ(levelGadget->targets[2].get(), root->FindChild("Sign"));

  GameObject* right = root->FindChild("Pair/Right");
  ASSERT_NE(right, nullptr);
  ExpectNear(right->transform().localPosition(), {2, 0, 0});
  // Right still has a Head. The rename to LeftHead applies to the Left instance and must not reach
  // the prefab that both come from.
  EXPECT_NE(right->FindChild("Body/Head"), nullptr);
  EXPECT_EQ(right->GetComponent<Gadget>()->target.get(), right->FindChild("Body/Head"));
  // Ids of nested objects are joined with slashes, one for each instance on the way. They do not
  // follow names: the path by name is Pair/Left/Body/LeftHead.
  EXPECT_NE(t.FindById("pair/left/head"), nullptr);
}

}  // namespace
