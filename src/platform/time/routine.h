// Timed routines: C++20 coroutines started on a component and resumed by the Scheduler at fixed
// points of the frame, always on the main thread.
//
//   Routine Boom::AddForceIE(Ref<GameObject> target) {
//     exPlosed = true;                 // runs at once, inside StartRoutine
//     co_await WaitSeconds(0.25f);     // game time; resumes after the components' Update
//     AudioControll::instance->PlaySound("boom");
//     co_await WaitSeconds(0.25f);
//     if (!target) co_return;          // a Ref re-checks its target after every wait
//     ...
//     StopRoutine(ExploseCo);          // the other routine never resumes; the handle is cleared
//   }
//   RoutineHandle co = StartRoutine(AddForceIE(other));
//   co.running();                      // false once it ended, was stopped or its owner died
//
// What a routine can wait for:
//   co_await WaitSeconds(t);      AfterUpdate of the first later frame whose scene time reaches
//                                 the time of the wait + t (a frame at the earliest)
//   co_await NextFrame();         AfterUpdate of the next frame (WaitFrame() is the same)
//   co_await WaitEndOfFrame();    EndOfFrame of this frame, after Render
//   co_await WaitFixedStep();     AfterFixedStep of the physics step under way, or of the next one
//   co_await OtherIE();           runs another routine to its end, then goes on in the same pass
//   T v = co_await pending;       Pending<T> (pending.h): AfterUpdate once it has been completed
//
// A routine ends when its body returns, when it is stopped through its handle or StopAllRoutines,
// or when its component (or that component's object) is destroyed; its frame is freed then and it
// never resumes. Destroy counts at once: nothing resumes in the rest of that frame, and the frame is
// freed before the component is deleted. Deactivating or disabling the owner does not pause it. A routine
// stopped while it runs (by itself, or by a routine it started) goes on to its next co_await and no further.
// An exception that leaves a routine is logged and ends it; an exception in an awaited routine reaches the
// routine that awaits it first.
//
// Parameters are copied into the routine's frame: pass values and Ref<T>, not references or raw
// pointers to scene objects. `this` is safe in a member routine: the routine ends with its owner.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace ink {

class Scheduler;
namespace detail {
struct RoutineTask;
}

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // False for a default-constructed or moved-from routine; starting or awaiting one does nothing.
  bool valid() const { return bool(handle_); }

  struct ChildAwaiter;
  ChildAwaiter operator co_await() & noexcept;
  ChildAwaiter operator co_await() && noexcept;

 private:
  friend class Scheduler;
  explicit Routine(Handle h) : handle_(h) {}
  Handle Release() { return std::exchange(handle_, {}); }
  Handle handle_;
};

struct Routine::promise_type {
  detail::RoutineTask* task = nullptr;  // the started routine this frame runs in
  std::coroutine_handle<> parent;       // the routine awaiting this one, if any
  std::exception_ptr error;             // handed to the parent

  Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept;
};

struct Routine::ChildAwaiter {
  Routine& child;
  bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const;  // rethrows the child's exception
};

inline Routine::ChildAwaiter Routine::operator co_await() & noexcept { return {*this}; }
inline Routine::ChildAwaiter Routine::operator co_await() && noexcept { return {*this}; }

namespace detail {
enum class WaitKind { Seconds, Frame, EndOfFrame, FixedStep };
// False when the routine was stopped and must not wait any more.
bool CanWait(const RoutineTask* task);
// Queues the routine with its scheduler for the wait.
void Suspend(RoutineTask* task, WaitKind kind, float seconds = 0);

template <WaitKind Kind>
struct PhaseWait {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) {
    if (CanWait(h.promise().task)) Suspend(h.promise().task, Kind);
    return true;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (negative counts as 0). See the table at the top.
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) {
    if (detail::CanWait(h.promise().task))
      detail::Suspend(h.promise().task, detail::WaitKind::Seconds, seconds);
    return true;
  }
  void await_resume() const noexcept {}
};
struct WaitFrame : detail::PhaseWait<detail::WaitKind::Frame> {};
struct WaitEndOfFrame : detail::PhaseWait<detail::WaitKind::EndOfFrame> {};
struct WaitFixedStep : detail::PhaseWait<detail::WaitKind::FixedStep> {};
inline WaitFrame NextFrame() { return {}; }

// Refers to a started routine without keeping it alive. An empty handle is valid: running() is
// false and stopping it does nothing.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool empty() const { return !set_; }
  explicit operator bool() const { return set_; }  // set, not necessarily still running
  // True until the routine returns, is stopped, or its owner is destroyed.
  bool running() const;
  void Reset() { *this = {}; }

 private:
  friend class Scheduler;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> task) : task_(std::move(task)), set_(true) {}
  std::weak_ptr<detail::RoutineTask> task_;
  bool set_ = false;
};

namespace detail {
// A routine parked on a Pending; waking it queues it for the next AfterUpdate pass.
struct Waiter {
  std::weak_ptr<RoutineTask> task;
  uint64_t wait = 0;  // which suspension of the routine this is
};
Waiter Park(RoutineTask* task);
void Wake(const Waiter& waiter);
}  // namespace detail

}  // namespace ink
