// Programmer errors reach their own channel, apart from the log's data errors, and leave the
// program able to go on where it can.
#include "platform/core/programmer_error.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

using namespace ink;

namespace {

// An empty component, enough to be registered, referenced and added. Its class name appears in the
// expected message of the last case.
class Marker : public Component {
  INK_COMPONENT(Marker)
};

// Each act breaks one rule and also checks what the caller gets back, so the table covers both the
// report and the way the program goes on.
TEST(ProgrammerError, EachBrokenRuleIsReportedOnceOnItsOwnChannel) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> act;
    const char* message;
  };
  const Case cases[] = {
      {"a class registered twice",
       [](Scene&) {
         auto make = []() -> std::unique_ptr<Component> { return std::make_unique<Marker>(); };
         // The registry is reached through Get() and not through the scene, so this name must be
         // used nowhere else: an earlier entry would make this first call report as well.
         ComponentRegistry::Get().Register("ProgrammerErrorTwice", make);
         EXPECT_FALSE(ComponentRegistry::Get().Register("ProgrammerErrorTwice", make));
       },
       "component class ProgrammerErrorTwice registered twice; the first stays"},
      {"an absent reference dereferenced",
       [](Scene&) {
         Ref<Marker> none;
         // Calling the operator by name yields the pointer itself, so null can be checked without
         // going through it.
         EXPECT_EQ(none.operator->(), nullptr);
       },
       "an absent Ref was dereferenced"},
      {"a component added to an object being destroyed",
       [](Scene& scene) {
         GameObject* o = scene.CreateObject("leaving");
         scene.Destroy(o);
         // The rule is broken, yet the caller still receives a component and not null.
         EXPECT_NE(o->AddComponent<Marker>(), nullptr);
       },
       "a Marker added to leaving, which is being destroyed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    LogCapture log;
    // Scene and captures are new for each case, so exactly one message can be expected.
    ProgrammerErrorCapture errors;
    c.act(scene);
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], c.message);
    EXPECT_TRUE(log.lines().empty()) << "a programmer error is not a logged data error";
  }
}

TEST(ProgrammerError, TheDefaultHandlerLogsUnderAssert) {
  // Only where it does not abort: a build with fatal asserts stops at the fault instead.
#ifndef INK_ASSERTS_FATAL
  LogCapture log;
  // No ProgrammerErrorCapture is active here, so the default handler runs. The arguments after the
  // condition are joined into one text, "arithmetic broke".
  INK_ASSERT(1 + 1 == 3, "arithmetic ", "broke");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].subsystem, "assert");
  EXPECT_NE(log.lines()[0].text.find("programmer_error_test.cpp:"), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find("arithmetic broke"), std::string::npos);
#else
  // The death test runs the statement in a child process, so the abort does not end the test
  // program.
  EXPECT_DEATH(INK_ASSERT(1 + 1 == 3, "arithmetic broke"), "arithmetic broke");
#endif
}

}  // namespace
