// Routines on the virtual clock: when each wait resumes, stopping, ending with the owner,
// pending operations, child routines, exceptions and Invoke.
#include "platform/time/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "platform/time/pending.h"
#include "platform/time/scheduler.h"

using namespace ink;

namespace {

// Filled by components, systems and routines alike, so its order is the order in which things ran.
// SetUp empties it before each test.
std::vector<std::string> g_log;
int g_freed = 0;  // frames of routines freed, counted by a local's destructor

// Adds the frame number: 0 before the first call of Frame, 1 during it.
std::string At(const Scene& s, const std::string& what) {
  return what + "@" + std::to_string(s.time().frameCount);
}

// Marks the system phases the routines are placed between.
class PhaseProbe : public System {
 public:
  void FixedStep(Scene& s, float) override { g_log.push_back(At(s, "step")); }
  void Render(Scene& s) override { g_log.push_back(At(s, "render")); }
};

// As a local of a routine it is destroyed together with the routine's frame, whether the routine
// ran to its end, was stopped or lost its owner.
struct FrameGuard {
  ~FrameGuard() { ++g_freed; }
};

class Host : public Component {
  INK_COMPONENT(Host)
 public:
  // Off by default, so that a test sees only its own marks unless it asks for the phases around
  // them.
  bool logUpdates = false;
  std::function<void(Host&)> onUpdate;  // run in Update of the next frames, until cleared
  RoutineHandle co;

  void Update() override {
    if (logUpdates) g_log.push_back(At(scene(), "update"));
    if (onUpdate) {
      auto f = onUpdate;  // the call may clear onUpdate
      f(*this);
    }
  }
  void LateUpdate() override {
    if (logUpdates) g_log.push_back(At(scene(), "late"));
  }
  void Mark(const std::string& what) { g_log.push_back(At(scene(), what)); }

  // The name is taken by value because a coroutine copies its parameters into its frame. A
  // reference could point at a string that is gone by the time the wait ends.
  Routine WaitOnce(float seconds, std::string name) {
    FrameGuard guard;
    co_await WaitSeconds(seconds);
    Mark(name);
  }
  // Has no end of its own and goes away only when it is stopped or its owner is destroyed. A step
  // of 0 makes it tick once per frame.
  Routine Forever(float step, std::string name) {
    FrameGuard guard;
    for (;;) {
      co_await WaitSeconds(step);
      Mark(name);
    }
  }
  // Goes through the three untimed waits in turn. The mark after each shows the phase in which it
  // resumed.
  Routine Phases() {
    Mark("start");
    co_await WaitEndOfFrame();
    Mark("end-of-frame");
    co_await WaitFixedStep();
    Mark("fixed");
    co_await NextFrame();
    Mark("next-frame");
  }
};

// Stops its own routine from inside it.
class Self : public Component {
  INK_COMPONENT(Self)
 public:
  RoutineHandle co;
  Routine Run() {
    FrameGuard guard;
    // This wait lets StartRoutine return, so that the test can store the handle in co. Without it
    // co would still be empty at the StopRoutine below.
    co_await NextFrame();
    g_log.push_back("before stop");
    // The frame cannot be freed here because its code is still running, so the stop takes effect
    // at the next co_await.
    StopRoutine(co);
    g_log.push_back("after stop");
    co_await NextFrame();
    g_log.push_back("never");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  // The globals outlive each test. Clearing them also removes what the teardown of the previous
  // test's scene added to g_freed.
  void SetUp() override {
    g_log.clear();
    g_freed = 0;
  }
  Host* MakeHost(const std::string& name = "host") { return scene.CreateObject(name)->AddComponent<Host>(); }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) scene.Frame(dt);
  }
  Scene scene;
};

struct WaitCase {
  const char* name;
  std::vector<float> frameTimes;  // repeated until the routine resumed or the list ends
  // Frames count from 1, and a routine started before the first one has the whole of frame 1 count
  // towards its wait.
  int resumeFrame;
};

TEST_F(RoutineTest, QuarterSecondWaitResumesOnTheFrameThatReachesIt) {
  // The wait is 0.25 s. At 50 fps that is 12.5 frames, so it resumes in the 13th, and at 30 fps
  // 7.5 frames give the 8th. In the last row three frames add up to 0.2499 s, which is not yet
  // enough, so any allowance for float rounding has to stay below 0.1 ms.
  const WaitCase cases[] = {
      {"60 fps", std::vector<float>(20, 1 / 60.f), 15},
      {"50 fps, 12.5 frames round up", std::vector<float>(20, 0.02f), 13},
      {"30 fps", std::vector<float>(20, 1 / 30.f), 8},
      {"uneven, lands exactly", {0.1f, 0.1f, 0.049f, 0.001f, 0.1f}, 4},
      {"uneven, one long frame", {0.01f, 0.3f, 0.01f}, 2},
      {"uneven, a tenth of a millisecond short", {0.1f, 0.1f, 0.0499f, 0.1f}, 4},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Its own scene, so that the frame numbers start again for each case.
    Scene s;
    Host* h = s.CreateObject("h")->AddComponent<Host>();
    g_log.clear();
    h->StartRoutine(h->WaitOnce(0.25f, "resumed"));
    // Runs the whole list, also beyond the expected frame, so a routine that resumed twice would
    // show up in the log.
    for (float dt : c.frameTimes) s.Frame(dt);
    EXPECT_EQ(g_log, std::vector<std::string>{"resumed@" + std::to_string(c.resumeFrame)});
  }
}

TEST_F(RoutineTest, AWaitBegunMidRunCountsFromTheFrameItBegan) {
  Host* h = MakeHost();
  // These frames come first so that a wait measured from the start of the scene would show itself
  // by resuming in frame 15.
  Frames(7, 1 / 60.f);
  h->onUpdate = [](Host& self) {
    // Cleared on the first call, since otherwise every later Update would start another routine.
    self.onUpdate = nullptr;
    self.StartRoutine(self.WaitOnce(0.25f, "resumed"));
  };
  Frames(30, 1 / 60.f);  // started in frame 8: resumes 15 frames later
  EXPECT_EQ(g_log, std::vector<std::string>{"resumed@23"});
}

TEST_F(RoutineTest, EachWaitResumesInItsPhase) {
  scene.AddSystem<PhaseProbe>();
  Host* h = MakeHost();
  h->logUpdates = true;
  h->onUpdate = [](Host& self) {
    self.onUpdate = nullptr;
    self.StartRoutine(self.Phases());
  };
  Frames(3, 0.02f);  // one physics step per frame
  // The fixed step comes before Update, so the wait begun at the end of frame 1 resumes at the
  // start of frame 2. The NextFrame begun there skips the rest of frame 2, although its Update is
  // still to come, and resumes after the Update of frame 3.
  EXPECT_EQ(g_log, (std::vector<std::string>{"step@1", "update@1", "start@1", "late@1", "render@1",
                                             "end-of-frame@1",                                       //
                                             "step@2", "fixed@2", "update@2", "late@2", "render@2",  //
                                             "step@3", "update@3", "next-frame@3", "late@3", "render@3"}));
}

TEST_F(RoutineTest, TimedWaitsResumeAfterUpdateAndBeforeLateUpdate) {
  Host* h = MakeHost();
  h->logUpdates = true;
  // Begun before the first frame, so the 0.02 s of that frame are exactly enough.
  h->StartRoutine(h->WaitOnce(0.02f, "resumed"));
  Frames(1, 0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update@1", "resumed@1", "late@1"}));
}

TEST_F(RoutineTest, ZeroWaitsNeverResumeInTheFrameTheyBegan) {
  Host* h = MakeHost();
  h->onUpdate = [](Host& self) {
    self.onUpdate = nullptr;
    // Started during the Update of frame 1, just before timed waits are looked at. A wait of 0 is
    // due by then but has to be left for frame 2, as a loop of such waits would otherwise never
    // let the frame end.
    self.StartRoutine(self.Forever(0, "tick"));
  };
  Frames(3, 0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"tick@2", "tick@3"}));
}

TEST_F(RoutineTest, StartRunsTheRoutineUpToItsFirstWait) {
  Host* h = MakeHost();
  RoutineHandle co = h->StartRoutine(h->Phases());
  EXPECT_EQ(g_log, std::vector<std::string>{"start@0"});
  EXPECT_TRUE(co.running());
  // Three frames are needed: the end-of-frame wait resumes in the first, the fixed step in the
  // second and NextFrame in the third.
  Frames(3, 0.02f);
  EXPECT_FALSE(co.running());
  EXPECT_TRUE(co) << "a handle stays set after its routine ended; only Reset or StopRoutine clear it";
}

TEST_F(RoutineTest, AStoppedRoutineNeverResumesAndItsFrameIsFreedAtOnce) {
  Host* h = MakeHost();
  h->co = h->StartRoutine(h->Forever(0.1f, "tick"));
  // Five frames of 0.02 s reach the first tick. The sixth leaves the routine in the middle of its
  // second wait, which is where it gets stopped.
  Frames(6, 0.02f);
  ASSERT_EQ(g_log, std::vector<std::string>{"tick@5"});
  h->StopRoutine(h->co);
  // No frame has run since the stop, so the locals were destroyed inside StopRoutine, which also
  // cleared the handle passed to it.
  EXPECT_EQ(g_freed, 1);
  EXPECT_TRUE(h->co.empty());
  EXPECT_FALSE(h->co.running());
  Frames(20, 0.02f);
  EXPECT_EQ(g_log, std::vector<std::string>{"tick@5"});

  RoutineHandle none;
  h->StopRoutine(none);  // empty handles are valid
  EXPECT_FALSE(none.running());
}

TEST_F(RoutineTest, ARoutineStoppingItselfGoesOnToItsNextWaitAndNoFurther) {
  Self* s = scene.CreateObject("self")->AddComponent<Self>();
  s->co = s->StartRoutine(s->Run());
  Frames(4, 0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"before stop", "after stop"}));
  // The routine stopped while it was running, yet its frame is freed exactly once.
  EXPECT_EQ(g_freed, 1);
}

TEST_F(RoutineTest, ARoutineStoppedByAnotherInTheSamePassNeverResumes) {
  Host* killer = MakeHost("killer");
  Host* victim = MakeHost("victim");
  // A static function and not a lambda with captures: parameters are copied into the coroutine's
  // frame, while captures stay in the lambda object, which may be gone when the routine resumes.
  struct Killer {
    static Routine Run(Host* self, Host* victim) {
      co_await WaitSeconds(0.1f);
      self->Mark("killer");
      victim->StopRoutine(victim->co);
    }
  };
  // Both are due in frame 5; the one that began waiting first resumes first.
  killer->StartRoutine(Killer::Run(killer, victim));
  victim->co = victim->StartRoutine(victim->WaitOnce(0.1f, "victim"));
  Frames(10, 0.02f);
  EXPECT_EQ(g_log, std::vector<std::string>{"killer@5"});
  // Only the victim holds a FrameGuard. It was already due when it was stopped, so the pass must
  // not go on to resume a frame that is freed.
  EXPECT_EQ(g_freed, 1);
  EXPECT_EQ(scene.GetSystem<Scheduler>()->routineCount(), 0u);
}

TEST_F(RoutineTest, StopAllRoutinesLeavesInvokesAndOtherComponents) {
  Host* h = MakeHost();
  Host* other = MakeHost("other");
  h->StartRoutine(h->Forever(0.1f, "a"));
  h->StartRoutine(h->Forever(0.1f, "b"));
  other->StartRoutine(other->WaitOnce(0.1f, "other"));
  h->Invoke(0.1f, [h] { h->Mark("invoked"); });
  h->StopAllRoutines();
  // The two routines of h are gone at once. The routine of the other component and the Invoke,
  // both due after five frames, still run in the order in which they were set up.
  EXPECT_EQ(g_freed, 2);
  Frames(5, 0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"other@5", "invoked@5"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwnersObjectAndNeverResumeAfter) {
  Host* h = MakeHost();
  // This object is a child of the other one, so destroying the parent has to end its routine and
  // its Invoke as well.
  Host* inChild = scene.CreateObject("child", h->gameObject())->AddComponent<Host>();
  Pending<int> never;
  struct Waits {
    static Routine OnPending(Host* self, Pending<int> p) {
      FrameGuard guard;
      int v = co_await p;
      self->Mark("pending " + std::to_string(v));
    }
    static Routine Parent(Host* self) {
      FrameGuard guard;
      co_await self->WaitOnce(10, "child done");  // the child's frame goes with the parent's
      self->Mark("parent done");
    }
    static Routine EveryEndOfFrame(Host* self) {
      FrameGuard guard;
      for (;;) {
        co_await WaitEndOfFrame();
        self->Mark("end of frame");
      }
    }
  };
  h->StartRoutine(Waits::OnPending(h, never));
  h->StartRoutine(Waits::Parent(h));
  h->StartRoutine(Waits::EveryEndOfFrame(h));
  inChild->StartRoutine(inChild->Forever(0.02f, "child tick"));
  inChild->Invoke(0.5f, [] { g_log.push_back("invoked"); });
  Frames(2, 0.02f);
  // Drops the ticks and marks of the first two frames, so whatever is logged from here on comes
  // from the frame of the destruction or later.
  g_log.clear();
  ASSERT_EQ(g_freed, 0);

  Ref<Host> ref = h;
  // The host destroys its own object from inside Update, so the pointer h is of no use after the
  // next frame. Only ref may still be asked.
  h->onUpdate = [](Host& self) { self.scene().Destroy(self.gameObject()); };
  Frames(1, 0.02f);
  EXPECT_FALSE(ref);
  // Destroyed in Update: nothing of the object resumes in that frame's later phases either.
  EXPECT_EQ(g_log, std::vector<std::string>{});
  EXPECT_EQ(g_freed, 5);  // four routines, one of them with a child, and the Invoke has none
  EXPECT_EQ(scene.GetSystem<Scheduler>()->routineCount(), 0u);
  // The routine waited on a copy, and copies share one state, so this reaches the operation it had
  // been waiting for.
  never.Complete(7);  // the late completion of a routine that is gone is harmless
  // Another 0.8 s, enough to pass the 0.5 s after which the Invoke of the child would have run.
  Frames(40, 0.02f);
  EXPECT_EQ(g_log, std::vector<std::string>{});
}

// Records whether its component still existed when the routine's frame was freed.
struct OwnerCheck {
  Ref<Host> owner;
  // Points to a vector outside the frame, because the result has to be read after the frame is
  // gone.
  std::vector<bool>* alive;
  ~OwnerCheck() { alive->push_back(bool(owner)); }
};

TEST_F(RoutineTest, FramesAreFreedWhileTheirComponentStillExists) {
  struct Waits {
    static Routine Checked(Host* self, std::vector<bool>* alive) {
      OwnerCheck check{self, alive};
      for (;;) co_await NextFrame();
    }
  };
  std::vector<bool> alive;
  Host* alone = MakeHost("alone");
  Host* withObject = MakeHost("with object");
  RoutineHandle co = alone->StartRoutine(Waits::Checked(alone, &alive));
  withObject->StartRoutine(Waits::Checked(withObject, &alive));
  Frames(1, 0.02f);
  // The two ways to lose an owner are tried side by side: here only the component goes, on the
  // next line a whole object with its component.
  scene.Destroy(alone);  // the component on its own: its object stays
  scene.Destroy(withObject->gameObject());
  EXPECT_FALSE(co.running());
  Frames(1, 0.02f);
  // Exactly two entries show that each frame was freed once, and both being true that it happened
  // before its component went away. Code in a routine's destructors may therefore still use its
  // owner.
  EXPECT_EQ(alive, (std::vector<bool>{true, true}));
  EXPECT_EQ(scene.GetSystem<Scheduler>()->routineCount(), 0u);
}

TEST_F(RoutineTest, APendingCompletedTwoFramesLaterResumesItsRoutineAfterThatUpdate) {
  Host* h = MakeHost();
  h->logUpdates = true;
  Pending<int> result;
  struct Waits {
    static Routine Await(Host* self, Pending<int> p) {
      int v = co_await p;
      self->Mark("got " + std::to_string(v));
    }
  };
  h->StartRoutine(Waits::Await(h, result));
  Frames(2, 0.02f);
  // The lambda holds a copy of the operation, and completing that copy resumes the routine waiting
  // on another.
  h->onUpdate = [result](Host& self) {
    self.onUpdate = nullptr;
    result.Complete(42);
  };
  Frames(1, 0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update@1", "late@1", "update@2", "late@2",  //
                                             "update@3", "got 42@3", "late@3"}));
}

TEST_F(RoutineTest, PendingOperations) {
  Host* h = MakeHost();
  struct Waits {
    static Routine Value(Host* self, Pending<std::string> p, std::string name) {
      std::string v = co_await p;
      self->Mark(name + " " + v);
    }
    static Routine Done(Host* self, Pending<> p) {
      co_await p;
      self->Mark("done");
    }
  };
  // Already completed: the routine goes on inside StartRoutine.
  Pending<std::string> ready;
  ready.Complete("now");
  // Awaiting a finished operation does not suspend, so the mark carries frame 0.
  h->StartRoutine(Waits::Value(h, ready, "ready"));
  EXPECT_EQ(g_log, std::vector<std::string>{"ready now@0"});
  g_log.clear();

  // Two routines on one operation, completed through a callback as services do; a second
  // completion is ignored with a warning.
  Pending<std::string> shared;
  h->StartRoutine(Waits::Value(h, shared, "a"));
  h->StartRoutine(Waits::Value(h, shared, "b"));
  Pending<> flow;
  h->StartRoutine(Waits::Done(h, flow));
  // Completer gives a callback of the operation's own form: with the value for a typed one,
  // without arguments for an empty one.
  std::function<void(const std::string&)> callback = shared.Completer();
  std::function<void()> closed = flow.Completer();
  Frames(1, 0.02f);
  // Called between frames, this only stores the result. The routines resume in the next frame, as
  // the @2 in the log shows, so a service may complete from its own code without routines running
  // inside the call.
  callback("first");
  closed();
  LogCapture capture;
  shared.Complete("second");
  EXPECT_TRUE(capture.Contains("completed twice"));
  EXPECT_TRUE(shared.done());
  Frames(1, 0.02f);
  // The first value stands, and the routines resume in the order in which they began to wait.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a first@2", "b first@2", "done@2"}));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
  Host* h = MakeHost();
  struct Chain {
    static Routine Parent(Host* self) {
      co_await self->WaitOnce(0.25f, "first");
      co_await self->WaitOnce(0.25f, "second");
      self->Mark("parent");
      Routine empty;
      co_await empty;  // an empty routine is done at once
      self->Mark("after empty");
    }
  };
  RoutineHandle co = h->StartRoutine(Chain::Parent(h));
  Frames(40, 1 / 60.f);
  // The second wait begins in frame 15, when the first ends, so it is due in frame 30. The parent
  // then goes on in that same frame, without losing one when a child finishes.
  EXPECT_EQ(g_log, (std::vector<std::string>{"first@15", "second@30", "parent@30", "after empty@30"}));
  EXPECT_FALSE(co.running());
  // The two children carry a FrameGuard each, the parent none.
  EXPECT_EQ(g_freed, 2);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyItsRoutineAndIsLogged) {
  Host* h = MakeHost();
  struct Throwing {
    static Routine Child() {
      // The wait makes the exception come up while the scheduler resumes the routine, and not
      // inside StartRoutine.
      co_await NextFrame();
      throw std::runtime_error("child failed");
    }
    static Routine Catches(Host* self) {
      try {
        // An exception of the child comes out of this co_await in the parent, so an ordinary try
        // block can catch it.
        co_await Child();
      } catch (const std::runtime_error& e) {
        self->Mark(std::string("caught ") + e.what());
      }
    }
    static Routine Uncaught(Host* self) {
      FrameGuard guard;
      co_await Child();
      self->Mark("never");
    }
    static Routine AtOnce() {
      throw std::logic_error("at start");
      // Never reached, but it is what makes this function a coroutine. Without it the exception
      // would leave the plain call of AtOnce before StartRoutine had a routine to run.
      co_return;
    }
  };
  LogCapture capture;
  // The exception does not reach the caller: StartRoutine returns normally with a handle whose
  // routine has ended.
  RoutineHandle atOnce = h->StartRoutine(Throwing::AtOnce());
  EXPECT_FALSE(atOnce.running());
  EXPECT_TRUE(capture.Contains("a routine of Host on 'host' ended by an exception: at start"));
  h->StartRoutine(Throwing::Catches(h));
  RoutineHandle uncaught = h->StartRoutine(Throwing::Uncaught(h));
  // Started after the failing routine and due in the same frame, so its ticks show that the rest
  // of the pass goes on.
  h->StartRoutine(h->Forever(0.02f, "tick"));
  Frames(2, 0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"caught child failed@1", "tick@1", "tick@2"}));
  EXPECT_FALSE(uncaught.running());
  // Only the routine that did not catch the exception has been freed with a guard. The ticking one
  // is still waiting.
  EXPECT_EQ(g_freed, 1);
  EXPECT_TRUE(capture.Contains("ended by an exception: child failed"));
}

TEST_F(RoutineTest, InvokeRunsOnceAfterItsDelayUnlessItsComponentDiesFirst) {
  Host* h = MakeHost();
  Host* doomed = MakeHost("doomed");
  int runs = 0;
  h->Invoke(0.5f, [&] {
    ++runs;
    h->Mark("invoked");
  });
  doomed->Invoke(0.5f, [] { g_log.push_back("doomed invoked"); });
  // Ten frames are about 0.17 s, so the second component dies well before its 0.5 s are over.
  Frames(10, 1 / 60.f);
  scene.Destroy(doomed->gameObject());
  Frames(40, 1 / 60.f);
  // At 60 frames a second 0.5 s is frame 30. The run goes on to frame 50, so a repeated call would
  // show up.
  EXPECT_EQ(g_log, std::vector<std::string>{"invoked@30"});
  EXPECT_EQ(runs, 1);

  LogCapture capture;
  // A delay of 0 runs in the next frame. The exception ends up in the log and must not come out of
  // Frame.
  h->Invoke(0, [] { throw std::runtime_error("invoke failed"); });
  Frames(1, 1 / 60.f);
  EXPECT_TRUE(capture.Contains("invoke failed"));
}

}  // namespace
