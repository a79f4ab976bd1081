// Debug text of reflected fields and of whole object trees, for logs, tools and test failures.
#pragma once
#include <string>

#include "platform/assets/field_snapshot.h"

namespace ink {

class GameObject;

// One "name: value" line per field. Lists read [a, b], structs {x: 1, y: 2}, references
// `GameObject "Door"`, `Rigidbody on "Door"` or `none`, enums by name where the class names them.
std::string DumpFields(Component& component);
std::string DumpFields(const FieldSnapshot::ReflectFn& reflect);

// The object and its subtree: name, tag, layer, active flag, local transform, and each
// component with its fields, indented by depth.
std::string DumpTree(GameObject& root);

}  // namespace ink
