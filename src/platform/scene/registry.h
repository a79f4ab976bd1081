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
#define INK_REGISTER_COMPONENT(T)                                                     \
  static const bool ink_registered_##T [[maybe_unused]] =                             \
      ::ink::ComponentRegistry::Get().Register(T::kTypeName, []() -> std::unique_ptr<::ink::Component> { \
        return std::make_unique<T>();                                                 \
      })

}  // namespace ink
