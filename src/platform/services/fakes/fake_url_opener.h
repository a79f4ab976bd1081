// Recording address opener for tests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/url_opener.h"

namespace ink {

class FakeUrlOpener final : public UrlOpener {
 public:
  bool result = true;               // what Open returns
  std::vector<std::string> opened;  // every address asked for, whatever the result
  bool Open(std::string_view url) override {
    opened.emplace_back(url);
    return result;
  }
};

}  // namespace ink
