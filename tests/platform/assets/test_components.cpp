// Registration of the assets tests' components by class name.
#include "platform/assets/test_components.h"

#include "platform/scene/registry.h"

namespace ink::test {

std::vector<std::string>& AwakeLog() {
  static std::vector<std::string> log;
  return log;
}

INK_REGISTER_COMPONENT(Marker);
INK_REGISTER_COMPONENT(Gadget);
INK_REGISTER_COMPONENT(Linker);

}  // namespace ink::test
