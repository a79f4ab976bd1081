// Copying object trees: the clone plan, and Instantiate for templates and live objects.
#include "platform/assets/instantiate.h"

#include <algorithm>
#include <functional>

#include "platform/assets/clone_plan.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {
namespace detail {

// Copies object trees in two steps: BuildClonePlan flattens the source into a plan, and
// ExecuteClonePlan creates the copies and then fills in their fields, turning references towards
// the copies. Both steps number things alike, nodes first and then components in node order, and
// this shared slot number ties a source to its copy. A template brings the plan it keeps, while a
// live object gets a new one per call. Either way the parent's scene is checked first, and
// creation and placement happen inside one ConstructionScope.
struct TemplateAccess {
  static const ClonePlan& Plan(const Template& t) { return *t.plan_; }
};

namespace {

// Appends the object, then its children depth first, each child naming its parent by index. A root
// A with children B and D, where B has a child C, gives A 0, B 1, C 2, D 3 with parents -1, 0, 1,
// 0.
void RecordNode(GameObject& o, int parent, ClonePlan& plan) {
  int index = int(plan.nodes.size());
  plan.nodes.emplace_back();
  ClonePlan::Node& n = plan.nodes.back();
  n.parent = parent;
  n.source = &o;
  n.name = o.name();
  n.tag = o.tag();
  n.layer = o.layer();
  n.active = o.activeSelf();
  n.position = o.transform().localPosition();
  n.rotation = o.transform().localRotation();
  n.scale = o.transform().localScale();
  const ComponentRegistry& registry = ComponentRegistry::Get();
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.component(i);
    if (c->IsDestroying()) continue;
    if (!registry.Has(c->TypeName())) {
      Log::Error("assets", "cannot copy component ", c->TypeName(), " of \"", o.name(),
                 "\": the class is not registered (INK_REGISTER_COMPONENT)");
      // Only this component is left out; the object and its other components are still copied.
      continue;
    }
    // Fill in place: the node may move when later nodes are added, so index again each time.
    plan.nodes[size_t(index)].comps.push_back({c->TypeName(), c->enabled(), c, FieldSnapshot::Take(*c)});
    // Counts recorded components only, since the slot tables are sized from it.
    ++plan.componentCount;
  }
  for (size_t i = 0; i < o.childCount(); ++i) {
    GameObject* ch = o.child(i);
    if (!ch->IsDestroying()) RecordNode(*ch, index, plan);
  }
}

}  // namespace

ClonePlan BuildClonePlan(GameObject& root) {
  ClonePlan plan;
  RecordNode(root, -1, plan);
  plan.slots.reserve(plan.nodes.size() + plan.componentCount);
  // Component slots start after the last node. Two nodes with one and two components take slots 0
  // and 1, and their components take 2, then 3 and 4.
  uint32_t compSlot = uint32_t(plan.nodes.size());
  for (uint32_t i = 0; i < plan.nodes.size(); ++i) {
    plan.slots.emplace_back(plan.nodes[i].source, i);
    for (const ClonePlan::Comp& c : plan.nodes[i].comps) plan.slots.emplace_back(c.source, compSlot++);
  }
  // std::less gives a total order even for unrelated pointers, which a bare < does not promise.
  // The lookup in ExecuteClonePlan must use the same order.
  std::sort(plan.slots.begin(), plan.slots.end(),
            [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
  return plan;
}

// Works in two passes, because a field may refer to an object that comes later in the plan: the
// first creates everything, the second writes the fields. The plan is not changed, so a template
// can run the same one again and again.
GameObject* ExecuteClonePlan(const ClonePlan& plan, Scene& scene, GameObject* parent, bool keepOutsideRefs,
                             RemapTable* remap) {
  const size_t nodeCount = plan.nodes.size();
  std::vector<Object*> made(nodeCount + plan.componentCount, nullptr);  // copies by slot
  const ComponentRegistry& registry = ComponentRegistry::Get();

  // First every object and component, so that references can be resolved to copies afterwards.
  size_t compSlot = nodeCount;
  for (size_t i = 0; i < nodeCount; ++i) {
    const ClonePlan::Node& n = plan.nodes[i];
    GameObject* o =
        scene.CreateObject(n.name, n.parent < 0 ? parent : static_cast<GameObject*>(made[size_t(n.parent)]));
    // Stored at once: parents precede their children in the plan, so a child always finds its
    // parent's copy here.
    made[i] = o;
    o->SetTag(n.tag);
    o->SetLayer(n.layer);
    if (!n.active) o->SetActive(false);  // before components, so that none is queued for Awake
    o->transform().SetLocalPosition(n.position);
    o->transform().SetLocalRotation(n.rotation);
    o->transform().SetLocalScale(n.scale);
    for (const ClonePlan::Comp& pc : n.comps) {
      // The plan holds registered classes only; a null here would leave the slot empty.
      if (std::unique_ptr<Component> c = registry.Create(pc.type)) {
        c->SetEnabled(pc.enabled);
        made[compSlot] = o->AddComponent(std::move(c));
      }
      // Advances even when nothing was created, to stay in step with the numbering in
      // BuildClonePlan; the field pass skips the empty slot.
      ++compSlot;
    }
  }

  // Finds a reference's copy by binary search over the sorted slots. It captures the plan and the
  // table of copies by reference, so it must not outlive this call.
  FieldSnapshot::RefMap map = [&plan, &made, keepOutsideRefs](Object* original) -> Object* {
    auto it = std::lower_bound(
        plan.slots.begin(), plan.slots.end(), original,
        [](const auto& entry, const Object* o) { return std::less<const Object*>()(entry.first, o); });
    // The search yields the first entry not below the address, which may be another object, hence
    // the equality test.
    if (it != plan.slots.end() && it->first == original) return made[it->second];
    return keepOutsideRefs ? original : nullptr;
  };
  // The second pass restarts the count and must visit components in the same order as the first.
  compSlot = nodeCount;
  for (const ClonePlan::Node& n : plan.nodes)
    for (const ClonePlan::Comp& pc : n.comps)
      if (Object* c = made[compSlot++]) pc.fields.Apply(*static_cast<Component*>(c), map);

  if (remap)
    for (auto& [source, slot] : plan.slots) (*remap)[source] = made[slot];
  // Slot 0 is the root, the first node recorded.
  return made.empty() ? nullptr : static_cast<GameObject*>(made[0]);
}

}  // namespace detail

namespace {

bool SameScene(Scene& scene, GameObject* parent, const char* what) {
  // No parent means the scene root, which fits any scene.
  if (!parent || &parent->scene() == &scene) return true;
  Log::Error("assets", "cannot instantiate ", what, " under \"", parent->name(),
             "\", which is in another scene");
  return false;
}

// A null position or rotation keeps the one recorded in the template.
GameObject* FromTemplate(const Template& source, Scene& scene, GameObject* parent, const Vec3* position,
                         const Quat* rotation) {
  if (!SameScene(scene, parent, source.path().c_str())) return nullptr;
  Scene::ConstructionScope scope(scene);
  // A template's references all lie inside it; any other would point into the prototype.
  GameObject* root = detail::ExecuteClonePlan(detail::TemplateAccess::Plan(source), scene, parent,
                                              /*keepOutsideRefs=*/false);
  // Replaces the recorded local position rather than adding to it; the scope is still open here.
  if (root && position) root->transform().SetLocalPosition(*position);
  if (root && rotation) root->transform().SetLocalRotation(*rotation);
  return root;
}

GameObject* FromObject(GameObject& original, Scene& scene, GameObject* parent, const Vec3* position,
                       const Quat* rotation) {
  if (!SameScene(scene, parent, original.name().c_str())) return nullptr;
  // Within one scene, references out of the subtree stay as they are; in a copy for another scene
  // they are cleared, as they would point back into the original's scene.
  bool sameScene = &original.scene() == &scene;
  // Complete before anything is created, so a copy placed under a part of its own original does
  // not get copied into itself.
  detail::ClonePlan plan = detail::BuildClonePlan(original);
  Scene::ConstructionScope scope(scene);
  GameObject* root = detail::ExecuteClonePlan(plan, scene, parent, /*keepOutsideRefs=*/sameScene);
  if (root && position) root->transform().SetLocalPosition(*position);
  if (root && rotation) root->transform().SetLocalRotation(*rotation);
  return root;
}

}  // namespace

GameObject* Instantiate(const Template& source, Scene& scene, GameObject* parent) {
  return FromTemplate(source, scene, parent, nullptr, nullptr);
}

// The root's scale still comes from the template.
GameObject* Instantiate(const Template& source, Scene& scene, GameObject* parent, Vec3 localPosition,
                        Quat localRotation) {
  return FromTemplate(source, scene, parent, &localPosition, &localRotation);
}

// The copy goes into the original's own scene. With a null parent it lands at the scene root, not
// beside the original.
GameObject* Instantiate(GameObject& original, GameObject* parent) {
  return FromObject(original, original.scene(), parent, nullptr, nullptr);
}

GameObject* Instantiate(GameObject& original, GameObject* parent, Vec3 localPosition, Quat localRotation) {
  return FromObject(original, original.scene(), parent, &localPosition, &localRotation);
}

// `scene` may differ from the original's scene, but a given parent must belong to it, or nothing
// is made and the result is null.
GameObject* Instantiate(GameObject& original, Scene& scene, GameObject* parent) {
  return FromObject(original, scene, parent, nullptr, nullptr);
}

}  // namespace ink
