// Starting, resuming, stopping and freeing routines, and the routine methods of Component.
#include "platform/time/scheduler.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace ink {

namespace {
// Absorbs the rounding of summed frame times, so that 15 frames of 1/60 s make 0.25 s.
constexpr double kTimeEpsilon = 1e-5;

// Both parameters live in the coroutine's frame, so `fn` survives the wait and is destroyed
// uncalled when the owner goes first. Even 0 seconds waits for a later frame, so `fn` never runs
// inside Invoke itself.
Routine InvokeAfter(float seconds, std::function<void()> fn) {
  co_await WaitSeconds(seconds);
  fn();
}
}  // namespace

namespace detail {

// One started routine: the frame of the routine given to StartRoutine and, through it, the frames
// of the routines it awaits.
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
  Scheduler* scheduler = nullptr;
  Ref<Component> owner;
  const Component* ownerKey = nullptr;  // the owner's entry in byOwner_, even after it died
  Routine::Handle root;                 // owned; freed when the task ends
  // Moves down when a child is awaited and back up when that child returns. At the start it equals
  // `root`.
  std::coroutine_handle<> leaf;         // the innermost awaited routine: the one to resume
  uint64_t wait = 0;                    // bumped at every suspension; stale waits never match
  // Lets Free remove the task without searching the list. It has to be updated whenever an entry
  // moves.
  size_t slot = 0;                      // index in the owner's list
  // Set for tasks made by Scheduler::Invoke, which StopAll leaves running.
  bool invoke = false;
  bool running = false;  // inside resume(): freeing waits until it returns
  // Set when the root body reaches its final suspend, while `stopped` means it was ended from
  // outside first. Either one blocks further waits, but the frame exists until `freed`.
  bool finished = false;
  bool stopped = false;
  bool freed = false;
  bool ended() const { return finished || stopped; }
};

bool CanWait(const RoutineTask* task) { return task && !task->ended(); }

// Turns a wait into a queue entry. WaitSeconds(0.25) begun at scene time 2.0 in frame 120 is due
// at 2.25 and not before frame 121. NaN fails the `> 0` test just as negatives do, so it adds
// nothing and leaves a one-frame wait.
void Suspend(RoutineTask* task, WaitKind kind, float seconds) {
  Scheduler& s = *task->scheduler;
  const Time& time = s.scene_->time();
  switch (kind) {
    case WaitKind::Seconds:
      if (std::isnan(seconds)) Log::Warning("time", "WaitSeconds(NaN) waits one frame");
      s.Queue(task, s.timed_, time.time + (seconds > 0 ? seconds : 0.0), time.frameCount + 1);
      break;
    case WaitKind::Frame:
      s.Queue(task, s.timed_, time.time, time.frameCount + 1);
      break;
    case WaitKind::EndOfFrame:
      // The passes over this list and the fixed-step list accept every entry, so due time and
      // frame stay 0.
      s.Queue(task, s.endOfFrame_, 0, 0);
      break;
    case WaitKind::FixedStep:
      s.Queue(task, s.fixed_, 0, 0);
      break;
  }
}

Waiter Park(RoutineTask* task) {
  // A new count makes any older queue entry or Waiter of this task stale. The Waiter returned
  // carries the count of this suspension alone.
  ++task->wait;
  return {task->weak_from_this(), task->wait};
}

// Only queues the routine, so whoever completes a Pending never runs the awaiting code inside its
// own call. A waiter whose task is gone, has ended or has since begun another wait is dropped.
void Wake(const Waiter& waiter) {
  std::shared_ptr<RoutineTask> t = waiter.task.lock();
  if (!t || t->ended() || t->wait != waiter.wait) return;
  t->scheduler->ready_.push_back({t, waiter.wait});
}

}  // namespace detail

// Routine --------------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Runs when a routine's body is over. An awaited child hands control straight to its parent, after
// making the parent the leaf again so that its next wait resumes the right frame. A stopped task
// goes back to Resume instead, which frees it. A root stays suspended here, since its frame must
// still exist for Free to destroy it.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  detail::RoutineTask* task = p.task;
  if (p.parent) {
    if (task->stopped) return std::noop_coroutine();
    task->leaf = p.parent;
    return p.parent;
  }
  task->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
  if (parent) {
    // Kept until the parent's await_resume rethrows it. Only a root, which has nobody to hand it
    // to, logs the exception below and then finishes normally.
    error = std::current_exception();
    return;
  }
  std::string what = "an unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Component* c = task ? task->owner.get() : nullptr;
  Log::Error("time", "a routine of ", c ? c->TypeName() : "a destroyed component", " on '",
             c && c->gameObject() ? c->gameObject()->name() : std::string(),
             "' ended by an exception: ", what);
}

// The child joins the parent's task, so a wait inside it suspends the whole chain, and a single
// stop ends them all. Returning the child's handle starts it at once. If the task was stopped, the
// child never starts and the parent stays suspended until it is freed.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  detail::RoutineTask* task = parent.promise().task;
  if (!detail::CanWait(task)) return std::noop_coroutine();
  promise_type& p = child.handle_.promise();
  p.task = task;
  p.parent = parent;
  task->leaf = child.handle_;
  return child.handle_;
}

void Routine::ChildAwaiter::await_resume() const {
  if (child.handle_ && child.handle_.promise().error) std::rethrow_exception(child.handle_.promise().error);
}

bool RoutineHandle::running() const {
  std::shared_ptr<detail::RoutineTask> t = task_.lock();
  if (!t || t->ended()) return false;
  // An owner marked for destruction counts as ended already, although its tasks stay listed until
  // the destroy callbacks run.
  Component* c = t->owner.get();
  return c && !c->IsDestroying();
}

// Scheduler ------------------------------------------------------------------------------------

Scheduler::~Scheduler() {
  // Set first because destroying a frame runs destructors that may call StartRoutine, and
  // StartTask then refuses.
  shuttingDown_ = true;
  std::vector<TaskPtr> all;
  // Tasks are copied out because End removes them from byOwner_, which would break the iteration.
  for (auto& [owner, list] : byOwner_) all.insert(all.end(), list.begin(), list.end());
  for (TaskPtr& t : all) End(t);
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
  return StartTask(owner, std::move(routine), false);
}

void Scheduler::Invoke(Component& owner, float seconds, std::function<void()> fn) {
  if (!fn) return;
  StartTask(owner, InvokeAfter(seconds, std::move(fn)), true);
}

RoutineHandle Scheduler::StartTask(Component& owner, Routine routine, bool invoke) {
  if (!routine.valid()) return {};
  if (shuttingDown_) {
    Log::Warning("time", owner.TypeName(), " started a routine while the scene was closing; it does not run");
    return {};
  }
  // The routine may wait before any phase method has run, and Suspend reads the scene's time
  // through this pointer.
  scene_ = &owner.scene();
  auto task = std::make_shared<detail::RoutineTask>();
  task->scheduler = this;
  task->owner.Reset(&owner);
  task->ownerKey = &owner;
  task->invoke = invoke;
  task->root = routine.Release();
  // Every awaiter finds its task through the promise, so this link must exist before the first
  // resume.
  task->root.promise().task = task.get();
  task->leaf = task->root;
  // The task is listed before it runs: a body without waits ends inside Resume, and Free then
  // expects to find the entry.
  std::vector<TaskPtr>& list = byOwner_[&owner];
  task->slot = list.size();
  list.push_back(task);
  ++live_;
  RoutineHandle handle{std::weak_ptr<detail::RoutineTask>(task)};
  Resume(task, true);
  return handle;
}

void Scheduler::Stop(RoutineHandle& handle) {
  if (TaskPtr t = handle.task_.lock()) t->scheduler->End(t);
  handle.Reset();
}

void Scheduler::StopAll(const Component& owner) {
  auto it = byOwner_.find(&owner);
  if (it == byOwner_.end()) return;
  // Collected first, since each End may shrink or erase the list being read.
  std::vector<TaskPtr> tasks;
  for (const TaskPtr& t : it->second)
    if (!t->invoke) tasks.push_back(t);
  for (TaskPtr& t : tasks) End(t);
}

void Scheduler::Resume(const TaskPtr& task, bool first) {
  if (task->freed) return;
  Component* owner = task->owner.get();
  // The code before the first wait runs even on a component already being destroyed (it was
  // asked for inside that frame); nothing resumes after.
  if (task->ended() || !owner || (!first && owner->IsDestroying())) {
    End(task);
    return;
  }
  // A routine that stops itself is still executing, and destroying a running coroutine is
  // undefined. With this flag set, End only marks the task and the last line here frees it.
  task->running = true;
  task->leaf.resume();
  task->running = false;
  // Looked up again because the body may have destroyed its own component.
  owner = task->owner.get();
  if (task->ended() || !owner || owner->IsDestroying()) Free(task);
}

// Taken by value so the task outlives its removal from the lists. A finished task is not marked
// stopped.
void Scheduler::End(TaskPtr task) {
  if (task->freed) return;
  if (!task->finished) task->stopped = true;
  if (!task->running) Free(std::move(task));
}

void Scheduler::Free(TaskPtr task) {
  if (task->freed) return;
  task->freed = true;
  if (!task->finished) task->stopped = true;
  auto it = byOwner_.find(task->ownerKey);
  if (it != byOwner_.end()) {
    std::vector<TaskPtr>& list = it->second;
    size_t i = task->slot;
    if (i < list.size() && list[i] == task) {
      // The last entry fills the gap: removing slot 1 of four moves the entry at 3 to 1 and sets
      // its slot to 1. Order in the list is lost, but resume order comes from the wait lists.
      if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->slot = i;
      }
      list.pop_back();
    }
    if (list.empty()) byOwner_.erase(it);
  }
  --live_;
  // Destroying the frame runs the destructors of its locals, which may start or stop routines;
  // every list is consistent by now.
  Routine::Handle root = std::exchange(task->root, {});
  root.destroy();
}

void Scheduler::Queue(detail::RoutineTask* task, std::vector<Wait>& list, double due, int64_t frame) {
  ++task->wait;
  list.push_back({task->shared_from_this(), task->wait, due, frame});
}

// Works in two steps so that resumed code can queue new waits freely. The swap empties `list`, due
// entries move to run_ and the others go back in order, and only then does anything resume. A wait
// begun meanwhile lands in `list` behind them.
template <class Due>
void Scheduler::RunPass(std::vector<Wait>& list, Due&& due) {
  if (list.empty()) return;
  batch_.swap(list);
  for (Wait& w : batch_) {
    // Entries of freed tasks or earlier suspensions are dropped here, which is how stopping avoids
    // searching the wait lists.
    if (w.task->freed || w.task->wait != w.wait) continue;
    if (due(w))
      run_.push_back(std::move(w));
    else
      list.push_back(std::move(w));  // keeps its place ahead of waits begun during this pass
  }
  batch_.clear();
  for (size_t i = 0; i < run_.size(); ++i) {
    TaskPtr t = run_[i].task;
    if (t->wait == run_[i].wait) Resume(t);
  }
  run_.clear();
}

void Scheduler::RunReady() {
  // Index loop: pendings completed during this pass are served in it too.
  for (size_t i = 0; i < ready_.size(); ++i) {
    // A copy, because a completion during Resume may grow ready_ and move its elements.
    TaskPtr t = ready_[i].task;
    if (t->wait == ready_[i].wait) Resume(t);
  }
  ready_.clear();
}

void Scheduler::AfterFixedStep(Scene& scene) {
  scene_ = &scene;
  RunPass(fixed_, [](const Wait&) { return true; });
}

void Scheduler::AfterUpdate(Scene& scene) {
  scene_ = &scene;
  // Serves completions made since the last pass. The second call below picks up those made by
  // routines the timed pass has just resumed, so they need not wait a frame.
  RunReady();
  const Time& time = scene.time();
  // Both limits must hold. With timeScale 0 scene time stands still, so a frame wait, due at its
  // own start time, still passes on the frame count while a WaitSeconds(0.25) stays queued.
  RunPass(timed_,
          [&time](const Wait& w) { return time.frameCount >= w.frame && time.time + kTimeEpsilon >= w.due; });
  RunReady();
}

void Scheduler::EndOfFrame(Scene& scene) {
  scene_ = &scene;
  RunPass(endOfFrame_, [](const Wait&) { return true; });
}

// Both run after OnDestroy and before the memory goes, so the frames' destructors still find
// their component.
void Scheduler::ObjectDestroyed(Scene&, GameObject& object) {
  if (byOwner_.empty()) return;
  // The whole tree is gathered before anything ends, since the destructors run by End may change
  // byOwner_.
  std::vector<TaskPtr> tasks;
  object.ForEachInTree([&](GameObject& g) {
    for (size_t i = 0; i < g.componentCount(); ++i) {
      auto it = byOwner_.find(g.component(i));
      if (it != byOwner_.end()) tasks.insert(tasks.end(), it->second.begin(), it->second.end());
    }
  });
  for (TaskPtr& t : tasks) End(t);
}

void Scheduler::ComponentDestroyed(Scene&, Component& component) {
  auto it = byOwner_.find(&component);
  if (it == byOwner_.end()) return;
  std::vector<TaskPtr> tasks = it->second;
  for (TaskPtr& t : tasks) End(t);
}

// Component ------------------------------------------------------------------------------------

RoutineHandle Component::StartRoutine(Routine routine) {
  // Without an object there is no scene to schedule on. The routine is destroyed without running a
  // line, because it starts suspended.
  if (!gameObject()) {
    Log::Error("time", TypeName(), ": StartRoutine needs the component to be on an object");
    return {};
  }
  return scene().GetOrAddSystem<Scheduler>().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) { Scheduler::Stop(handle); }

void Component::StopAllRoutines() {
  if (!gameObject()) return;
  // GetSystem rather than GetOrAddSystem: without a scheduler there is nothing to stop, so none is
  // created.
  if (Scheduler* s = scene().GetSystem<Scheduler>()) s->StopAll(*this);
}

void Component::Invoke(float seconds, std::function<void()> fn) {
  if (!gameObject()) {
    Log::Error("time", TypeName(), ": Invoke needs the component to be on an object");
    return;
  }
  scene().GetOrAddSystem<Scheduler>().Invoke(*this, seconds, std::move(fn));
}

}  // namespace ink
