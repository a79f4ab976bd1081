// The programmer-error channel.
#include "platform/core/programmer_error.h"

#include <cstdlib>

#include "platform/scene/object.h"

namespace ink {

namespace {

// Keeps one process-wide handler and passes it each reported error as a place and a message. A
// capture installs its own handler when constructed and puts the previous one back when destroyed.
void DefaultHandler(std::string_view where, std::string_view message) {
  Log::Error("assert", where, where.empty() ? "" : ": ", message);
#ifdef INK_ASSERTS_FATAL
  std::abort();
#endif
}

// Built on first use, so an error reported during static initialisation already finds a handler.
ProgrammerErrorHandler& Handler() {
  static ProgrammerErrorHandler handler = DefaultHandler;
  return handler;
}

}  // namespace

ProgrammerErrorHandler SetProgrammerErrorHandler(ProgrammerErrorHandler handler) {
  ProgrammerErrorHandler old = std::move(Handler());
  Handler() = handler ? std::move(handler) : ProgrammerErrorHandler(DefaultHandler);
  return old;
}

void ReportProgrammerError(const char* file, int line, std::string_view message) {
  std::string where = file ? detail::Concat(file, ":", line) : std::string();
  Handler()(where, message);
}

ProgrammerErrorCapture::ProgrammerErrorCapture()
    : previous_(SetProgrammerErrorHandler(
          [this](std::string_view where, std::string_view message) { messages_.emplace_back(message); })) {}

// Nested captures must end in reverse order, or the later one would put back a handler that points
// to a destroyed capture.
ProgrammerErrorCapture::~ProgrammerErrorCapture() { SetProgrammerErrorHandler(std::move(previous_)); }

namespace detail {
void AbsentRefDereferenced() { ReportProgrammerError(nullptr, 0, "an absent Ref was dereferenced"); }
}  // namespace detail

}  // namespace ink
