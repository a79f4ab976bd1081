// Component classes by name, so that a template naming "Level27" creates class Level27.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/component.h"

namespace ink {

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  static ComponentRegistry& Get();
  // Returns true so that it can initialise a static; a second class under one name is an error.
  bool Register(std::string_view name, Factory factory);
  std::unique_ptr<Component> Create(std::string_view name) const;  // nullptr when unknown
  bool Has(std::string_view name) const;
  std::vector<std::string> Names() const;  // sorted

 private:
  std::unordered_map<std::string, Factory> factories_;
};

// In one .cpp per class: INK_REGISTER_COMPONENT(Level27);
#define INK_REGISTER_COMPONENT(T)                                                                   \
  static const bool ink_registered_##T [[maybe_unused]] = ::ink::ComponentRegistry::Get().Register( \
      T::kTypeName, []() -> std::unique_ptr<::ink::Component> { return std::make_unique<T>(); })

// Public operations without arguments, by class and operation name, for the click bindings of
// scene files: {"target": "home", "component": "HomePanel", "operation": "PlayBTN"}.
class OperationRegistry {
 public:
  using Operation = void (*)(Component&);
  static OperationRegistry& Get();
  bool Register(std::string_view className, std::string_view operation, Operation op);
  Operation Find(std::string_view className, std::string_view operation) const;
  // Calls the operation on the first component of `object` whose class is `className`.
  // Returns false (and logs) when there is no such component or operation.
  bool Call(GameObject& object, std::string_view className, std::string_view operation) const;

 private:
  std::unordered_map<std::string, Operation> ops_;  // "Class.Operation"
};

// In the class's .cpp: INK_REGISTER_OPERATION(HomePanel, PlayBTN);
#define INK_REGISTER_OPERATION(T, Op)                                                              \
  static const bool ink_op_##T##_##Op [[maybe_unused]] = ::ink::OperationRegistry::Get().Register( \
      T::kTypeName, #Op, [](::ink::Component& c) { static_cast<T&>(c).Op(); })

}  // namespace ink
