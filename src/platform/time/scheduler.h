// Scheduler: the scene system that owns every started routine and resumes it at its phase of the
// frame. Components reach it through StartRoutine/StopRoutine/StopAllRoutines/Invoke; it is added
// to the scene on first use (scene.GetOrAddSystem<Scheduler>()).
//
// Phases (see routine.h): AfterFixedStep -> routines waiting for the physics step; AfterUpdate ->
// completed pendings, then time and frame waits; EndOfFrame -> end-of-frame waits. Within a phase
// routines resume in the order in which they began to wait. A wait begun during a phase's own pass
// is served by a later pass, so no routine can spin inside one frame.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/time/routine.h"

namespace ink {

class Scheduler final : public System {
 public:
  Scheduler() = default;
  ~Scheduler() override;  // ends every routine still running

  // Runs `routine` on `owner` at once, up to its first wait.
  RoutineHandle Start(Component& owner, Routine routine);
  // Runs `fn` once after `seconds` of game time (in AfterUpdate), unless `owner` dies first.
  // Not affected by StopAll.
  void Invoke(Component& owner, float seconds, std::function<void()> fn);
  // Stops the routine if it still runs and clears the handle.
  static void Stop(RoutineHandle& handle);
  // Stops the routines started on `owner` (not its pending Invokes).
  void StopAll(const Component& owner);

  size_t routineCount() const { return live_; }  // routines and Invokes not yet ended

  void AfterFixedStep(Scene& scene) override;
  void AfterUpdate(Scene& scene) override;
  void EndOfFrame(Scene& scene) override;
  void ObjectDestroyed(Scene& scene, GameObject& object) override;
  void ComponentDestroyed(Scene& scene, Component& component) override;

 private:
  friend void detail::Suspend(detail::RoutineTask*, detail::WaitKind, float);
  friend detail::Waiter detail::Park(detail::RoutineTask*);
  friend void detail::Wake(const detail::Waiter&);
  using TaskPtr = std::shared_ptr<detail::RoutineTask>;

  struct Wait {
    TaskPtr task;
    uint64_t wait = 0;  // the task's suspension count when it began this wait
    double due = 0;     // scene time (time waits)
    int64_t frame = 0;  // first frame that may resume it (time and frame waits)
  };

  RoutineHandle StartTask(Component& owner, Routine routine, bool invoke);
  void Resume(const TaskPtr& task, bool first = false);
  void End(TaskPtr task);
  void Free(TaskPtr task);
  void Queue(detail::RoutineTask* task, std::vector<Wait>& list, double due, int64_t frame);
  // Resumes the waits of `list` for which `due` holds; the others keep their place.
  template <class Due>
  void RunPass(std::vector<Wait>& list, Due&& due);
  void RunReady();

  Scene* scene_ = nullptr;  // the scene that owns this system
  std::unordered_map<const Component*, std::vector<TaskPtr>> byOwner_;
  std::vector<Wait> timed_, fixed_, endOfFrame_, ready_;
  std::vector<Wait> batch_, run_;  // reused by RunPass
  size_t live_ = 0;
  bool shuttingDown_ = false;
};

}  // namespace ink
