// Base of scene objects and components, and Ref<T>: a checked reference that reads as absent
// once its target is destroyed.
#pragma once
#include <memory>
#include <type_traits>

namespace ink {

class Object;

namespace detail {
// Reports the programmer error (platform/core/programmer_error.h); kept out of line.
[[gnu::cold]] void AbsentRefDereferenced();
}  // namespace detail

// Shared between an object and every Ref to it; cleared when the object dies.
struct LifeToken {
  Object* target = nullptr;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>(LifeToken{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->target = nullptr; }

  // True once Destroy was asked for; the object still exists until the end of the frame.
  bool IsDestroying() const { return destroying_; }
  const std::shared_ptr<LifeToken>& life() const { return life_; }

 protected:
  friend class Scene;
  bool destroying_ = false;

 private:
  std::shared_ptr<LifeToken> life_;
};

// Non-owning, checked reference. `ref` is false and `ref.get()` is nullptr after the target is
// deleted at the end of the frame in which it was destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.get());
  }

  void Reset(T* target = nullptr) {
    ptr_ = target;
    if (target)
      life_ = static_cast<const Object*>(target)->life();
    else
      life_.reset();
  }
  T* get() const { return (life_ && life_->target) ? ptr_ : nullptr; }
  // Dereferencing an absent reference is a programmer error: test it (`if (ref)`) first.
  T* operator->() const {
    T* p = get();
    if (!p) [[unlikely]]
      detail::AbsentRefDereferenced();
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace ink
