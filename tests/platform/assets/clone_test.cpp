// Cloning live objects: the subtree is copied with every field, references inside it move to the
// copies (single references, lists, structs, specific components), references outside stay.
#include <gtest/gtest.h>

#include "platform/assets/instantiate.h"
#include "platform/assets/test_components.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"

using namespace ink;
using namespace ink::test;

namespace {

// Root (Gadget) -> Child (Marker, Marker, Linker) -> Leaf (inactive, Marker); Outside (Marker)
// sits beside Root and is not copied.
class CloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared between tests, so entries from an earlier one must go.
    AwakeLog().clear();
    outside = scene.CreateObject("Outside");
    outsideMarker = outside->AddComponent<Marker>();
    root = scene.CreateObject("Root");
    root->SetTag("Player");
    root->SetLayer(9);
    root->transform().SetLocalPosition({1, 2, 3});
    child = scene.CreateObject("Child", root);
    child->transform().SetLocalEulerAngles({0, 0, 30});
    child->transform().SetLocalScale({2, 2, 1});
    first = child->AddComponent<Marker>();
    first->value = 5;
    // Two Markers on one object, with different values and one disabled, expose a copy that
    // matches components by class alone instead of by position.
    second = child->AddComponent<Marker>();
    second->value = 6;
    second->SetEnabled(false);
    leaf = scene.CreateObject("Leaf", child);
    leaf->AddComponent<Marker>()->value = 7;
    leaf->SetActive(false);

    gadget = root->AddComponent<Gadget>();
    gadget->count = 3;
    gadget->label = "original";
    gadget->mood = Mood::Sleepy;
    gadget->target = child;
    gadget->marker = second;  // not the first Marker of Child: must stay the second
    gadget->numbers = {4, 5};
    // One entry for each case: a child, an object outside, the root itself, null and a deeper
    // descendant. The tests check them by index, so the order matters.
    gadget->targets = {child, outside, root, nullptr, leaf};
    gadget->binding.target = outside;
    gadget->bindings = {{child, "Open", 1}, {outside, "Close", 2}};

    linker = child->AddComponent<Linker>();
    // A reference from a child up to a component on the root.
    linker->any = gadget;
    linker->marker = outsideMarker;
    linker->markers = {first, outsideMarker, second};
    // Drops whatever building the tree logged, so that tests read just the wakes caused by
    // Instantiate.
    AwakeLog().clear();
  }

  // The objects belong to this scene and the raw pointers below merely refer to them. A pointer is
  // no longer usable once its object is destroyed and a frame has run.
  Scene scene;
  GameObject *outside, *root, *child, *leaf;
  Marker *outsideMarker, *first, *second;
  Gadget* gadget;
  Linker* linker;
};

TEST_F(CloneTest, CopiesObjectsAndFieldsAndRemapsInnerReferences) {
  GameObject* copy = Instantiate(*root, nullptr);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, root);
  // A null parent makes the copy a root object of the scene.
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->name(), "Root");
  EXPECT_EQ(copy->tag(), "Player");
  EXPECT_EQ(copy->layer(), 9);
  EXPECT_EQ(copy->transform().localPosition(), Vec3(1, 2, 3));
  GameObject* c = copy->FindChild("Child");
  GameObject* l = copy->FindChild("Child/Leaf");
  ASSERT_TRUE(c && l);
  EXPECT_NEAR(c->transform().localEulerAngles().z, 30, 1e-3);
  EXPECT_EQ(c->transform().localScale(), Vec3(2, 2, 1));
  EXPECT_FALSE(l->activeSelf());
  // The copied Markers must keep their order, because the reference checks below tell them apart
  // by index.
  std::vector<Marker*> markers = c->GetComponents<Marker>();
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0]->value, 5);
  EXPECT_EQ(markers[1]->value, 6);
  EXPECT_FALSE(markers[1]->enabled());
  EXPECT_EQ(l->GetComponent<Marker>()->value, 7);

  auto* g = copy->GetComponent<Gadget>();
  EXPECT_EQ(g->count, 3);
  EXPECT_EQ(g->label, "original");
  EXPECT_EQ(g->mood, Mood::Sleepy);
  EXPECT_EQ(g->numbers, (std::vector<int>{4, 5}));
  EXPECT_EQ(g->target.get(), c);
  // Root's Gadget referred to the Marker with value 6. Landing on markers[0], whose value is 5,
  // would mean the reference was resolved by class.
  EXPECT_EQ(g->marker.get(), markers[1]);
  ASSERT_EQ(g->targets.size(), 5u);
  EXPECT_EQ(g->targets[0].get(), c);
  EXPECT_EQ(g->targets[1].get(), outside);  // outside the copied tree: unchanged
  EXPECT_EQ(g->targets[2].get(), copy);
  EXPECT_EQ(g->targets[3].get(), nullptr);
  EXPECT_EQ(g->targets[4].get(), l);
  EXPECT_EQ(g->binding.target.get(), outside);
  ASSERT_EQ(g->bindings.size(), 2u);
  EXPECT_EQ(g->bindings[0].target.get(), c);
  EXPECT_EQ(g->bindings[0].operation, "Open");
  EXPECT_EQ(g->bindings[1].target.get(), outside);

  auto* k = c->GetComponent<Linker>();
  // The root's Gadget is reached from below here, so the mapping has to work up the tree as well
  // as down.
  EXPECT_EQ(k->any.get(), g);  // a component reference through a base-class field
  EXPECT_EQ(k->marker.get(), outsideMarker);
  ASSERT_EQ(k->markers.size(), 3u);
  EXPECT_EQ(k->markers[0].get(), markers[0]);
  EXPECT_EQ(k->markers[1].get(), outsideMarker);
  EXPECT_EQ(k->markers[2].get(), markers[1]);

  // The original is untouched.
  EXPECT_EQ(gadget->target.get(), child);
  EXPECT_EQ(linker->markers[0].get(), first);
}

TEST_F(CloneTest, AwakeRunsAfterEveryFieldIsSetInTreeOrder) {
  GameObject* holder = scene.CreateObject("Holder");
  GameObject* copy = Instantiate(*root, holder);
  EXPECT_EQ(copy->parent(), holder);
  // Child's enabled Marker wakes; the disabled one too (Awake ignores enabled); Leaf is inactive.
  EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"Root:Gadget", "Child:Marker", "Child:Marker"}));
  // The Gadget notes in its Awake what it could see at that moment. Root wakes before Child, yet
  // it must already see the Marker value 6 and its parent Holder. Waking components while fields
  // are still being filled would break this.
  const Gadget::Seen& seen = copy->GetComponent<Gadget>()->seen;
  EXPECT_EQ(seen.count, 3);
  EXPECT_EQ(seen.targetName, "Child");
  EXPECT_EQ(seen.markerValue, 6);
  EXPECT_EQ(seen.parentName, "Holder");
}

TEST_F(CloneTest, PlacementAndCopiesOfCopies) {
  // The given placement replaces the original's local position (1, 2, 3) and rotation.
  GameObject* copy = Instantiate(*root, outside, Vec3{5, 0, 0}, Quat::Euler(0, 0, 90));
  EXPECT_EQ(copy->parent(), outside);
  EXPECT_EQ(copy->transform().localPosition(), Vec3(5, 0, 0));
  EXPECT_NEAR(copy->transform().localEulerAngles().z, 90, 1e-3);
  // Read back from Awake, so the placement must be applied before the components wake.
  EXPECT_EQ(copy->GetComponent<Gadget>()->seen.position, Vec3(5, 0, 0));

  // Values changed at run time are what the next copy gets.
  copy->GetComponent<Gadget>()->count = 11;
  // The source is now the first copy, so the count is its 11 and not the original's 3. References
  // that were already moved once must move again, to the Child of the new copy.
  GameObject* again = Instantiate(*copy, nullptr);
  EXPECT_EQ(again->GetComponent<Gadget>()->count, 11);
  EXPECT_EQ(again->GetComponent<Gadget>()->target.get(), again->FindChild("Child"));
  // The first copy sits under Outside, but a parent is not part of the copied subtree, so this
  // reference stays.
  EXPECT_EQ(again->GetComponent<Gadget>()->targets[1].get(), outside);
}

TEST_F(CloneTest, DyingPartsAndUnregisteredClassesAreLeftOut) {
  // No frame runs after Destroy in this test, so both parts are dying but not yet gone when the
  // copy is made.
  scene.Destroy(leaf);
  scene.Destroy(first);
  child->AddComponent<Unlisted>();
  // Must exist before Instantiate, or the message would not be captured.
  LogCapture log;
  GameObject* copy = Instantiate(*root, nullptr);
  GameObject* c = copy->FindChild("Child");
  EXPECT_EQ(c->childCount(), 0u);
  ASSERT_EQ(c->GetComponents<Marker>().size(), 1u);
  // The Marker with value 5 was dying, so the one with value 6 is now the first.
  EXPECT_EQ(c->GetComponent<Marker>()->value, 6);
  EXPECT_EQ(c->GetComponent<Unlisted>(), nullptr);
  EXPECT_TRUE(
      log.Contains("cannot copy component Unlisted of \"Child\": the class is not registered "
                   "(INK_REGISTER_COMPONENT)"));
  // Skipping one component must not cost the object its others.
  EXPECT_NE(c->GetComponent<Linker>(), nullptr);
  // The reference to the dying Leaf is not redirected anywhere inside the copy.
  EXPECT_EQ(copy->GetComponent<Gadget>()->targets[4].get(), leaf);
}

TEST_F(CloneTest, IntoAnotherSceneOutsideReferencesAreCleared) {
  Scene other;
  GameObject* copy = Instantiate(*root, other, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(&copy->scene(), &other);
  // The copy must not bring Outside along just because it refers to it.
  EXPECT_EQ(other.rootCount(), 1u);
  auto* g = copy->GetComponent<Gadget>();
  EXPECT_EQ(g->target.get(), copy->FindChild("Child"));
  // Within one scene this would still be Outside. Across scenes it becomes null, so the copy holds
  // no reference into a scene with a different lifetime.
  EXPECT_EQ(g->targets[1].get(), nullptr);
  EXPECT_EQ(g->binding.target.get(), nullptr);
  EXPECT_EQ(copy->FindChild("Child")->GetComponent<Linker>()->marker.get(), nullptr);
}

TEST_F(CloneTest, CopiesOutliveTheOriginal) {
  GameObject* copy = Instantiate(*root, nullptr);
  scene.Destroy(root);
  // The frame completes the destruction, after which root, child and the rest of that tree must
  // not be touched.
  scene.Frame(0.02f);
  auto* g = copy->GetComponent<Gadget>();
  // A reference that was missed in the remapping would have pointed to the destroyed Child.
  EXPECT_EQ(g->target.get(), copy->FindChild("Child"));
  EXPECT_EQ(g->targets[1].get(), outside);
}

}  // namespace
