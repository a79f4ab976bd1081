// GameObject: a node of the scene graph with a name, tag, layer, active flag, transform,
// ordered children and owned components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ink {

class Scene;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  Scene& scene() const { return scene_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  // Moves this object under `parent` (nullptr: to the scene root) at the end of its children.
  // With worldPositionStays the world position, rotation and scale are kept; otherwise the local
  // values are kept.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return children_[i].get(); }
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  // Direct child by name, or a path "a/b/c".
  GameObject* FindChild(std::string_view path) const;
  bool IsChildOf(const GameObject* ancestor) const;  // true for itself too

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> c);
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return components_[i].get(); }

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Depth first from this object; inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then its parents upwards.
  template <class T>
  T* GetComponentInParent() const;

  // Visits this object and every descendant, depth first, parents before children.
  template <class F>
  void ForEachInTree(F&& f, bool includeInactive = true);

 private:
  friend class Scene;
  friend class Transform;
  void UpdateActiveInHierarchy(bool parentActive);
  std::unique_ptr<GameObject> DetachFromParent();

  Scene& scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

inline Transform& Component::transform() const { return owner_->transform(); }

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (auto& ch : children_)
    if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  const_cast<GameObject*>(this)->ForEachInTree(
      [&](GameObject& o) {
        for (auto& c : o.components_)
          if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
      },
      includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class F>
void GameObject::ForEachInTree(F&& f, bool includeInactive) {
  if (!includeInactive && !activeInHierarchy_) return;
  f(*this);
  // Index loop: f may add children.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(f, includeInactive);
}

// Reference fields resolve objects to components here, where GameObject is complete.
template <class T>
bool detail::TypedRefSlot<T>::Set(Object* target) {
  if (!target) {
    ref_.Reset();
    return true;
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    if (auto* go = dynamic_cast<GameObject*>(target)) {
      ref_.Reset(go);
      return true;
    }
    if (auto* c = dynamic_cast<Component*>(target)) {
      ref_.Reset(c->gameObject());
      return true;
    }
    return false;
  } else {
    if (auto* t = dynamic_cast<T*>(target)) {
      ref_.Reset(t);
      return true;
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) {
      if (T* t = go->GetComponent<T>()) {
        ref_.Reset(t);
        return true;
      }
    }
    return false;
  }
}

template <class T>
const char* detail::TypedRefSlot<T>::TargetKind() const {
  if constexpr (std::is_same_v<T, GameObject>)
    return "GameObject";
  else if constexpr (requires { T::kTypeName; })
    return T::kTypeName;
  else
    return "Component";
}

}  // namespace ink
