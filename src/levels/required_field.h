// Template references that a level script cannot do without. Template data can still be broken (a
// field left unset, a referenced object renamed away); the script then names the missing field in
// the log and skips the step that needed it, and a verdict that needed it is a loss, never a
// silent win.
#pragma once
#include "platform/core/log.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace ink {

// The target of `ref`, or nullptr after logging which field of which script is not set.
template <class T>
T* Required(const Ref<T>& ref, const Component& script, const char* field) {
  if (T* target = ref.get()) return target;
  Log::Error("level", script.TypeName(), ": template field ", field, " is not set");
  return nullptr;
}

}  // namespace ink
