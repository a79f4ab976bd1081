// Component: behaviour attached to a GameObject; the scene calls its hooks in the frame order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/scene/object.h"
#include "platform/scene/reflect.h"

namespace ink {

class GameObject;
class Scene;
class Transform;
struct Contact;       // physics/contact.h
class Routine;        // time/routine.h
class RoutineHandle;  // time/routine.h

class Component;

// Which per-frame hooks a class overrides, so that the frame loop visits only those components.
enum ComponentHook : unsigned { kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4, kHookAll = 7 };

namespace detail {
// A hook the class does not override still has the base's member-pointer type.
template <class T>
constexpr unsigned HookMaskOf() {
  unsigned m = 0;
  if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  return m;
}
}  // namespace detail

// A class name as a template argument, so that one class template serves several registered
// classes, each its own type under its own name: `using Level8 = AimedShotLevel<"Level8", ...>`.
template <size_t N>
struct FixedName {
  char text[N]{};
  constexpr FixedName(const char (&name)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = name[i];
  }
};

// A float as a template argument (`AimedShotLevel<"Level8", 20.0f, ...>`). Not every compiler
// takes a float parameter (clang before 18 does not, which the web build uses), so the bits ride
// in an integer (the builtin, since this standard library of the web build lacks std::bit_cast).
struct FixedFloat {
  uint32_t bits = 0;
  constexpr FixedFloat(float value) : bits(__builtin_bit_cast(uint32_t, value)) {}
  constexpr operator float() const { return __builtin_bit_cast(float, bits); }
};

// INK_COMPONENT for a class template `Self` whose registered name is its FixedName parameter.
#define INK_NAMED_COMPONENT(Self, name)                                            \
 public:                                                                           \
  static constexpr const char* kTypeName = name.text;                              \
  const char* TypeName() const override { return kTypeName; }                      \
  unsigned HookMask() const override { return ::ink::detail::HookMaskOf<Self>(); } \
                                                                                   \
 private:

// Declares the class name a component is registered and found under in templates.
#define INK_COMPONENT(ClassName)                                                        \
 public:                                                                                \
  static constexpr const char* kTypeName = #ClassName;                                  \
  const char* TypeName() const override { return kTypeName; }                           \
  unsigned HookMask() const override { return ::ink::detail::HookMaskOf<ClassName>(); } \
                                                                                        \
 private:

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  virtual const char* TypeName() const = 0;
  // The per-frame hooks this class overrides (INK_COMPONENT fills it in).
  virtual unsigned HookMask() const { return kHookAll; }

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  Scene& scene() const;

  // A disabled component gets no update hooks; enabling or disabling calls OnEnable/OnDisable.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;

  // Fields that templates set and clones copy. Call the base when a class extends another.
  virtual void Reflect(FieldVisitor& v) {}

  // Hooks, in the order the scene may call them over a component's life.
  virtual void Awake() {}        // first time the object is active in the hierarchy
  virtual void OnEnable() {}     // after Awake, and on every later activation
  virtual void Start() {}        // before the first Update, in the frame after creation
  virtual void FixedUpdate() {}  // every physics step, before the world steps
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}  // only for components whose Awake ran
  virtual void OnContactBegin(const Contact& c) {}
  virtual void OnContactEnd(const Contact& c) {}
  virtual void OnTriggerEnter(const Contact& c) {}
  virtual void OnTriggerStay(const Contact& c) {}
  virtual void OnTriggerExit(const Contact& c) {}

  // Timed routines (time/routine.h). They end when stopped or when this object is destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();
  // Runs `fn` once after `seconds` of game time, unless this component is destroyed first.
  void Invoke(float seconds, std::function<void()> fn);

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyHooked_ = false;
};

}  // namespace ink
