// Input: the primary pointer as the game reads it each frame — pressed this frame, held,
// released this frame, position in screen pixels (y down) and the finger id of the touch that
// owns it. Fed by the window's events (mouse and touch) or by a scripted pointer for headless
// runs; everything queued is applied at the next ReadInput, the first phase of a frame.
#pragma once
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/scene.h"

namespace ink {

struct PointerEvent {
  enum class Kind { Press, Move, Release, Cancel };
  Kind kind = Kind::Move;
  Vec2 position;        // screen pixels, or world units when `world`
  int64_t device = -1;  // finger of a touch device; -1 for the mouse and scripted pointers
  bool touch = false;
  bool world = false;  // position is in world units, converted through the active camera
};

class Input final : public System {
 public:
  // Finger id reported for the mouse and for scripted pointers.
  static constexpr int kMouseId = -1;

  bool GetPointerDown() const { return down_; }  // went down in this frame
  bool GetPointer() const { return held_; }      // is down
  bool GetPointerUp() const { return up_; }      // went up in this frame
  Vec2 pointerPosition() const { return position_; }
  // Id of the touch that owns the pointer: 0 for the first finger down, 1 for a second finger
  // put down while the first is held, and so on (ids are reused once fingers lift); kMouseId
  // for the mouse.
  int fingerId() const { return fingerId_; }
  bool pointerIsTouch() const { return touch_; }
  int touchCount() const { return static_cast<int>(fingers_.size()); }
  // Mouse-wheel notches turned in this frame, positive away from the user (scrolls up).
  float wheel() const { return wheel_; }
  // The window's event pump (or a test) reports a turn; it is read in the next frame.
  void QueueWheel(float notches) {
    if (std::isfinite(notches)) pendingWheel_ += notches;
  }

  // Raw events, in order (the window's event pump calls this). An event the filter takes (an
  // advert over the game, say) never reaches the game.
  void Queue(const PointerEvent& e) {
    if (filter_ && filter_(e)) return;
    queue_.push_back(e);
  }
  // Called with every raw event before it is queued; true swallows it. Screen-pixel events only
  // reach it as they come; world-unit scripted events are passed as they are.
  using EventFilter = std::function<bool(const PointerEvent&)>;
  void SetEventFilter(EventFilter filter) { filter_ = std::move(filter); }

  // Scripted pointer: takes effect at the next ReadInput, one state change per frame.
  void ScriptPress(Vec2 screen);
  void ScriptMove(Vec2 screen);
  void ScriptRelease(Vec2 screen);
  void ScriptRelease();  // where the pointer is
  void ScriptPressWorld(Vec2 world);
  void ScriptMoveWorld(Vec2 world);
  void ScriptReleaseWorld(Vec2 world);

  // Lets go of a held pointer (focus lost): released in the next frame where it was.
  void CancelPointer();

  size_t pendingEvents() const { return queue_.size(); }

  // Applies queued events. At most one press and one release become visible per frame, and a
  // release that follows a press in the same batch waits for the next frame, so that a quick tap
  // is seen as down in one frame and up in the next.
  void ReadInput(Scene& scene) override;

 private:
  Vec2 ToScreen(Scene& scene, const PointerEvent& e) const;
  int AssignFinger(int64_t device);
  void DropFinger(int64_t device);

  std::deque<PointerEvent> queue_;
  EventFilter filter_;
  bool down_ = false, held_ = false, up_ = false, touch_ = false;
  Vec2 position_;
  float wheel_ = 0, pendingWheel_ = 0;
  int fingerId_ = kMouseId;
  int64_t owner_ = -1;  // device that holds the pointer
  bool ownerTouch_ = false;
  struct Finger {
    int64_t device;
    int id;
  };
  std::vector<Finger> fingers_;
};

}  // namespace ink
