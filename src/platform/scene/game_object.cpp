// GameObject hierarchy, activation and components.
#include "platform/scene/game_object.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/programmer_error.h"
#include "platform/scene/scene.h"

namespace ink {

// Keeps game objects in a tree where the parent's child list, or the scene's root list, owns each
// object and parent_ is a plain pointer back. Moving an object takes its unique_ptr out of one
// list and puts it into another. activeInHierarchy_ caches whether the object and its ancestors
// are all active; SetActive and SetParent refresh it through UpdateActiveInHierarchy, which passes
// changes on to the scene and down the tree.
GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

// Children and components go with their owner; the scene has already run their hooks.
GameObject::~GameObject() {
  // Cleared by hand so that children are destroyed before this object's own components.
  children_.clear();
  components_.clear();
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("scene", "layer ", layer, " out of range 0..31 on ", name_, "; kept ", layer_);
    return;
  }
  if (layer != layer_) ++scene_.objectChanges_;
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Activation runs parents before children; deactivation likewise.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // An object that is itself switched off stays inactive when its parent wakes, so the walk stops
  // here and leaves its subtree alone.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Walks by index and reads the size each round, since a component added during the scene call
  // could reallocate the vector and break iterators.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->IsDestroying()) continue;
    if (now)
      scene_.Activate(c);
    else
      scene_.Deactivate(c);
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now);
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
  auto& list = parent_ ? parent_->children_ : scene_.roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
  // Ownership moves out before the erase; erasing a filled slot would destroy this object. It must
  // be in the list, as the search result is not checked.
  std::unique_ptr<GameObject> self = std::move(*it);
  list.erase(it);
  parent_ = nullptr;
  return self;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf also counts the object itself, so this refuses making it its own parent too.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("scene", "cannot make ", name_, " a child of its own descendant ", parent->name_);
    return;
  }
  // World values depend on the parent chain, so they are read before the object is detached.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  Vec3 scale = transform_.lossyScale();
  std::unique_ptr<GameObject> self = DetachFromParent();
  ++scene_.hierarchyChanges_;
  parent_ = parent;
  (parent ? parent->children_ : scene_.roots_).push_back(std::move(self));
  if (worldPositionStays) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives local scale 3; a parent scale of 0 keeps the
    // world value instead of dividing.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    transform_.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
  }
  transform_.Touch();
  UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

int GameObject::siblingIndex() const {
  auto& list = parent_ ? parent_->children_ : scene_.roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return int(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_.roots_;
  int from = siblingIndex();
  // The index is the final position: in A, B, C moving A to 2 gives B, C, A. Values out of range
  // go to the nearest end.
  index = std::clamp(index, 0, int(list.size()) - 1);
  if (from == index) return;
  std::unique_ptr<GameObject> self = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(self));
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty() && node) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    // Takes the first living child of that name and does not go back to try a later one with the
    // same name.
    for (auto& ch : node->children_)
      if (ch->name_ == part && !ch->IsDestroying()) {
        next = ch.get();
        break;
      }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this object and gives nullptr.
  return const_cast<GameObject*>(node == this ? nullptr : node);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  // Still added (the caller holds the pointer), but it goes with the object at the frame's end.
  INK_ASSERT(!IsDestroying(), "a ", c->TypeName(), " added to ", name_, ", which is being destroyed");
  Component* raw = c.get();
  // The owner is set before the scene hears of the component, so gameObject() and scene() already
  // work in that call.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  scene_.ComponentAdded(raw);
  return raw;
}

}  // namespace ink
