// Copying object trees: the clone plan, and Instantiate for templates and live objects.
#include "platform/assets/instantiate.h"

#include "platform/assets/clone_plan.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {
namespace detail {

struct TemplateAccess {
  static const ClonePlan& Plan(const Template& t) { return *t.plan_; }
};

namespace {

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
      continue;
    }
    // Fill in place: the node may move when later nodes are added, so index again each time.
    plan.nodes[size_t(index)].comps.push_back({c->TypeName(), c->enabled(), c, FieldSnapshot::Take(*c)});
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
  return plan;
}

GameObject* ExecuteClonePlan(const ClonePlan& plan, Scene& scene, GameObject* parent, bool keepOutsideRefs,
                             RemapTable* remapOut) {
  RemapTable local;
  RemapTable& remap = remapOut ? *remapOut : local;
  remap.reserve(remap.size() + plan.nodes.size() + plan.componentCount);
  std::vector<GameObject*> made(plan.nodes.size(), nullptr);
  std::vector<Component*> comps;
  comps.reserve(plan.componentCount);
  const ComponentRegistry& registry = ComponentRegistry::Get();

  // First every object and component, so that references can be resolved to copies afterwards.
  for (size_t i = 0; i < plan.nodes.size(); ++i) {
    const ClonePlan::Node& n = plan.nodes[i];
    GameObject* o = scene.CreateObject(n.name, n.parent < 0 ? parent : made[size_t(n.parent)]);
    made[i] = o;
    remap[n.source] = o;
    o->SetTag(n.tag);
    o->SetLayer(n.layer);
    if (!n.active) o->SetActive(false);  // before components, so that none is queued for Awake
    o->transform().SetLocalPosition(n.position);
    o->transform().SetLocalRotation(n.rotation);
    o->transform().SetLocalScale(n.scale);
    for (const ClonePlan::Comp& pc : n.comps) {
      std::unique_ptr<Component> c = registry.Create(pc.type);
      if (!c) {  // the plan only holds registered classes; kept for safety
        comps.push_back(nullptr);
        continue;
      }
      c->SetEnabled(pc.enabled);
      Component* raw = o->AddComponent(std::move(c));
      remap[pc.source] = raw;
      comps.push_back(raw);
    }
  }

  FieldSnapshot::RefMap map = [&remap, keepOutsideRefs](Object* original) -> Object* {
    auto it = remap.find(original);
    if (it != remap.end()) return it->second;
    return keepOutsideRefs ? original : nullptr;
  };
  size_t k = 0;
  for (const ClonePlan::Node& n : plan.nodes)
    for (const ClonePlan::Comp& pc : n.comps) {
      Component* c = comps[k++];
      if (c) pc.fields.Apply(*c, map);
    }
  return made.empty() ? nullptr : made[0];
}

}  // namespace detail

namespace {

bool SameScene(Scene& scene, GameObject* parent, const char* what) {
  if (!parent || &parent->scene() == &scene) return true;
  Log::Error("assets", "cannot instantiate ", what, " under \"", parent->name(), "\", which is in another scene");
  return false;
}

GameObject* FromTemplate(const Template& source, Scene& scene, GameObject* parent, const Vec3* position,
                         const Quat* rotation) {
  if (!SameScene(scene, parent, source.path().c_str())) return nullptr;
  Scene::ConstructionScope scope(scene);
  // A template's references all lie inside it; any other would point into the prototype.
  GameObject* root =
      detail::ExecuteClonePlan(detail::TemplateAccess::Plan(source), scene, parent, /*keepOutsideRefs=*/false);
  if (root && position) root->transform().SetLocalPosition(*position);
  if (root && rotation) root->transform().SetLocalRotation(*rotation);
  return root;
}

GameObject* FromObject(GameObject& original, Scene& scene, GameObject* parent, const Vec3* position,
                       const Quat* rotation) {
  if (!SameScene(scene, parent, original.name().c_str())) return nullptr;
  bool sameScene = &original.scene() == &scene;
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

GameObject* Instantiate(const Template& source, Scene& scene, GameObject* parent, Vec3 localPosition,
                        Quat localRotation) {
  return FromTemplate(source, scene, parent, &localPosition, &localRotation);
}

GameObject* Instantiate(GameObject& original, GameObject* parent) {
  return FromObject(original, original.scene(), parent, nullptr, nullptr);
}

GameObject* Instantiate(GameObject& original, GameObject* parent, Vec3 localPosition, Quat localRotation) {
  return FromObject(original, original.scene(), parent, &localPosition, &localRotation);
}

GameObject* Instantiate(GameObject& original, Scene& scene, GameObject* parent) {
  return FromObject(original, scene, parent, nullptr, nullptr);
}

}  // namespace ink
