// Programmer errors: a rule of our own code broken (a class registered twice, an absent Ref
// dereferenced, a component added to an object being destroyed), as distinct from bad data (a
// broken level file, a hostile remote value), which is logged as an error and survived.
//
// Both go through one handler. The default one writes "[assert] error: file:line: message" to the
// log and, in Debug builds (INK_ASSERTS_FATAL, so the sanitizer suite stops at the fault), aborts;
// in other builds the caller goes on as best it can, so a player's game is not ended by it.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace ink {

// Receives "file:line" (or "" when unknown) and the message.
using ProgrammerErrorHandler = std::function<void(std::string_view where, std::string_view message)>;

// Replaces the handler (nullptr restores the default) and returns the old one.
ProgrammerErrorHandler SetProgrammerErrorHandler(ProgrammerErrorHandler handler);
void ReportProgrammerError(const char* file, int line, std::string_view message);

// Collects programmer errors instead of aborting while alive. For tests that provoke one.
class ProgrammerErrorCapture {
 public:
  ProgrammerErrorCapture();
  ~ProgrammerErrorCapture();
  ProgrammerErrorCapture(const ProgrammerErrorCapture&) = delete;
  ProgrammerErrorCapture& operator=(const ProgrammerErrorCapture&) = delete;
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  ProgrammerErrorHandler previous_;
  std::vector<std::string> messages_;
};

}  // namespace ink

// INK_ASSERT(condition, parts...): reports a programmer error when the condition is false; the
// parts are streamed one after another as in Log.
#define INK_ASSERT(condition, ...)                                                          \
  do {                                                                                      \
    if (!(condition)) [[unlikely]]                                                          \
      ::ink::ReportProgrammerError(__FILE__, __LINE__, ::ink::detail::Concat(__VA_ARGS__)); \
  } while (0)
