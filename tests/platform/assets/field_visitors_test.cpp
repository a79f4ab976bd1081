// The snapshot/apply pair and the debug dump over every field kind.
#include <gtest/gtest.h>

#include "platform/assets/field_dump.h"
#include "platform/assets/field_snapshot.h"
#include "platform/assets/test_components.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"

using namespace ink;
using namespace ink::test;

namespace {

class FieldVisitorsTest : public ::testing::Test {
 protected:
  // Fills the source with values that differ from field to field, so that a swapped or skipped
  // field shows up in the dump. The quotes in label test the escaping, and the nulls in targets
  // and bindings test empty references.
  void SetUp() override {
    door = scene.CreateObject("Door");
    doorMarker = door->AddComponent<Marker>();
    src = scene.CreateObject("Source")->AddComponent<Gadget>();
    src->flag = true;
    src->count = -4;
    src->speed = 0.25f;
    src->label = "say \"hi\"";
    src->offset = {1, 2};
    src->point = {3, 4, 5};
    src->tint = {0.5f, 0.25f, 1, 1};
    src->mood = Mood::Angry;
    src->target = door;
    src->marker = doorMarker;
    src->numbers = {1, 2};
    src->targets = {door, nullptr};
    src->moods = {Mood::Sleepy};
    src->binding = {door, "Open", 2};
    src->bindings = {{nullptr, "A", 1}, {door, "B", 0}};
  }
  Scene scene;
  GameObject* door;
  Marker* doorMarker;
  Gadget* src;
};

TEST_F(FieldVisitorsTest, SnapshotAppliedToAnotherInstanceCopiesEveryKind) {
  FieldSnapshot snap = FieldSnapshot::Take(*src);
  // Null references count too: targets holds Door and a null, and so do the targets of the two
  // bindings.
  EXPECT_EQ(snap.referenceCount(), 7u);  // target, marker, 2 targets, binding, 2 bindings
  auto* dst = scene.CreateObject("Copy")->AddComponent<Gadget>();
  // Four elements must shrink to two, so applying replaces the list instead of overwriting its
  // front.
  dst->numbers = {9, 9, 9, 9};  // lists take the snapshot's length
  ASSERT_TRUE(snap.Apply(*dst));
  // Comparing the dumps covers all fields at once, but a dump shows a reference just by class and
  // object name. The pointer checks below confirm the identity.
  EXPECT_EQ(DumpFields(*dst), DumpFields(*src));
  EXPECT_EQ(dst->numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(dst->marker.get(), doorMarker);
  EXPECT_EQ(dst->bindings[1].target.get(), door);
}

TEST_F(FieldVisitorsTest, ReferencesGoThroughTheMap) {
  GameObject* other = scene.CreateObject("Other");
  Marker* otherMarker = other->AddComponent<Marker>();
  FieldSnapshot snap = FieldSnapshot::Take(*src);
  auto* dst = scene.CreateObject("Copy")->AddComponent<Gadget>();
  // The map is given the object stored in the snapshot and returns what to store instead. It
  // compares addresses, so it handles objects and components alike through their common base.
  snap.Apply(*dst, [&](Object* o) -> Object* {
    if (o == door) return other;
    if (o == doorMarker) return otherMarker;
    return nullptr;
  });
  EXPECT_EQ(dst->target.get(), other);
  EXPECT_EQ(dst->marker.get(), otherMarker);
  EXPECT_EQ(dst->targets[0].get(), other);
  EXPECT_EQ(dst->binding.target.get(), other);
}

// Visits a second field only when the first is set: a Reflect that differs between instances.
class Moody : public Component {
  INK_COMPONENT(Moody)
 public:
  bool extra = false;
  int more = 0;
  // The order matters. Applying a snapshot writes extra during the first visit, so the condition
  // already reads the new value when it decides about more.
  void Reflect(FieldVisitor& v) override {
    v.Field("extra", extra);
    if (extra) v.Field("more", more);
  }
};

TEST_F(FieldVisitorsTest, ApplyStopsAndReportsWhenFieldsDoNotFit) {
  Moody a;
  // With extra false, this snapshot holds a single bool.
  FieldSnapshot snap = FieldSnapshot::Take(a);
  Gadget g;  // its first field is a bool as well, so the mismatch shows at the second
  LogCapture log;
  // The bool fits flag, the first field of Gadget. Nothing is left for count, so Apply returns
  // false and names that field.
  EXPECT_FALSE(snap.Apply(g));
  EXPECT_TRUE(
      log.Contains("field values of Gadget do not fit its fields (at \"count\"); Reflect must visit the "
                   "same fields on every instance"));
  // Applying in order makes even a state-dependent Reflect repeatable.
  a.extra = true;
  a.more = 3;
  // Starts with extra false. Apply sets it to true, b then visits more as well, and 3 arrives
  // there.
  Moody b;
  EXPECT_TRUE(FieldSnapshot::Take(a).Apply(b));
  EXPECT_EQ(b.more, 3);
}

TEST_F(FieldVisitorsTest, DumpShowsEveryFieldAsText) {
  // The text is compared exactly, so renaming, adding or reordering fields in Gadget's Reflect
  // means changing it here too.
  EXPECT_EQ(DumpFields(*src),
            "flag: true\n"
            "count: -4\n"
            "speed: 0.25\n"
            "label: \"say \\\"hi\\\"\"\n"
            "offset: (1, 2)\n"
            "point: (3, 4, 5)\n"
            "tint: (0.5, 0.25, 1, 1)\n"
            "mood: Angry\n"
            "target: GameObject \"Door\"\n"
            "marker: Marker on \"Door\"\n"
            "numbers: [1, 2]\n"
            "targets: [GameObject \"Door\", none]\n"
            "moods: [Sleepy]\n"
            "binding: {target: GameObject \"Door\", operation: \"Open\", count: 2}\n"
            "bindings: [{target: none, operation: \"A\", count: 1}, {target: GameObject \"Door\", operation: "
            "\"B\", "
            "count: 0}]\n");
}

TEST_F(FieldVisitorsTest, TreeDumpListsObjectsAndComponents) {
  door->SetActive(false);
  doorMarker->value = 3;
  scene.CreateObject("Knob", door)->SetLayer(8);
  // Components come before child objects, each level indented by two spaces. Knob is not marked
  // inactive although its parent is, because the dump shows an object's own switch.
  EXPECT_EQ(
      DumpTree(*door),
      "\"Door\" tag Untagged, layer 0, inactive, position (0, 0, 0), rotation (0, 0, 0), scale (1, 1, 1)\n"
      "  Marker\n"
      "    value: 3\n"
      "    label: \"\"\n"
      "  \"Knob\" tag Untagged, layer 8, position (0, 0, 0), rotation (0, 0, 0), scale (1, 1, 1)\n");
}

}  // namespace
