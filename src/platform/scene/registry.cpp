// Name-to-class table filled by static registrations.
#include "platform/scene/registry.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/programmer_error.h"
#include "platform/scene/game_object.h"

namespace ink {

// Keeps two name tables: component factories by class name, and argument-free operations by class
// and operation name. Each Get holds its instance in a function-local static built on first use,
// so registrations run during static initialisation find a ready table whatever the order of
// source files. Create and Call later look up what Register stored.
ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

bool ComponentRegistry::Register(std::string_view name, Factory factory) {
  auto [it, inserted] = factories_.emplace(std::string(name), factory);
  INK_ASSERT(inserted, "component class ", name, " registered twice; the first stays");
  return inserted;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  auto it = factories_.find(std::string(name));
  return it == factories_.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) const { return factories_.count(std::string(name)) != 0; }

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : factories_) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

OperationRegistry& OperationRegistry::Get() {
  static OperationRegistry registry;
  return registry;
}

bool OperationRegistry::Register(std::string_view className, std::string_view operation, Operation op) {
  // Both names are joined into one flat key, for example HomePanel.PlayBTN; Find has to build it
  // the same way.
  std::string key = std::string(className) + "." + std::string(operation);
  auto [it, inserted] = ops_.emplace(key, op);
  INK_ASSERT(inserted, "operation ", key, " registered twice; the first stays");
  return inserted;
}

OperationRegistry::Operation OperationRegistry::Find(std::string_view className,
                                                     std::string_view operation) const {
  auto it = ops_.find(std::string(className) + "." + std::string(operation));
  return it == ops_.end() ? nullptr : it->second;
}

bool OperationRegistry::Call(GameObject& object, std::string_view className,
                             std::string_view operation) const {
  Operation op = Find(className, operation);
  if (!op) {
    Log::Error("scene", "no operation ", className, ".", operation);
    return false;
  }
  // The name must match exactly, because operations made by INK_REGISTER_OPERATION static_cast to
  // their class without a check. Components being destroyed are passed over, so a later one of the
  // same class can answer.
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component* c = object.component(i);
    if (!c->IsDestroying() && c->TypeName() == className) {
      op(*c);
      return true;
    }
  }
  Log::Error("scene", "object ", object.name(), " has no ", className, " for ", operation);
  return false;
}

}  // namespace ink
