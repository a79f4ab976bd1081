// Name-to-class table filled by static registrations.
#include "platform/scene/registry.h"

#include <algorithm>

#include "platform/core/log.h"

namespace ink {

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

bool ComponentRegistry::Register(std::string_view name, Factory factory) {
  auto [it, inserted] = factories_.emplace(std::string(name), factory);
  if (!inserted) Log::Error("scene", "component class ", name, " registered twice; the first stays");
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

}  // namespace ink
