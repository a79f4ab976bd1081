// Opening an address in the system's browser or store application.
#pragma once
#include <string_view>

namespace ink {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands an http or https address to the system. False (and a logged error) when the address
  // is refused or the system could not open it.
  virtual bool Open(std::string_view url) = 0;
};

}  // namespace ink
