// Tweens: a value of a scene object (position, one local axis, rotation, scale, colour, a float, a
// walk along a path) animated over a duration by the TweenRunner system in the Animate phase.
//
//   Tween::Scale(Tick, {1, 1, 0}, 0.25f).OnComplete([this] {
//     Tween::Color(Panel.get(), Color(0, 0, 0, 0.8f), 0.25f);           // anything with color()/SetColor()
//     Tween::Scale(SuccessTable, {1, 1, 0}, 0.25f).SetDelay(1);
//   });
//   Tween::LocalMoveX(knob, on ? 40.f : -40.f, 0.25f);
//   TweenHandle h = Tween::Move(this, hand->transform().position(), 0.1f).SetEase(Ease::Linear);
//   h.Kill();        // stops where it is, no callback; Kill(true) jumps to the end and calls back
//
// Rules:
// - A tween takes its start value when it starts (after its delay) and ends on the exact end
//   value, written as given. Durations and delays are seconds of game time.
// - Measured from the frame it was made in: a tween of d seconds with delay w ends in the Animate
//   phase of the first frame whose scene time reaches that frame's time + w + d. Its OnComplete
//   runs right there, in the Animate phase.
// - The default ease is out-quad. Snapping to whole numbers is off unless SetSnapping(true).
// - A tween ends silently (no callback) when its target, or the object given to SetLink, is
//   destroyed. Inactive targets keep animating.
// - Tweens of one target run independently; in a frame they write in the order they were made,
//   so the last one made wins while both run.
// - Settings (SetDelay, SetEase, SetSnapping, OnComplete, SetLink) are meant for the frame the
//   tween is made in; a delay set after it started has no effect.
#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"

namespace ink {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack
};
// The eased progress for progress t in [0, 1]; 0 and 1 map to themselves.
float Evaluate(Ease ease, float t);

// How a path tween spends its duration: the same speed over the whole length, or the same time
// for every segment between two points.
enum class PathMode { ConstantSpeed, PerPoint };

}  // namespace ink

INK_ENUM_NAMES(ink::Ease, "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic",
               "InSine", "OutSine", "InOutSine", "OutBack");
INK_ENUM_NAMES(ink::PathMode, "ConstantSpeed", "PerPoint");

namespace ink {

// A stored path, as a template field: world positions, walked from wherever the target is when
// the tween starts, through every point in order.
struct TweenPath {
  std::vector<Vec3> points;
  float duration = 1;  // seconds
  PathMode mode = PathMode::ConstantSpeed;
  Ease ease = Ease::OutQuad;
  void Reflect(FieldVisitor& v) {
    v.Field("points", points);
    v.Field("duration", duration);
    v.Field("mode", mode);
    v.Field("ease", ease);
  }
};

namespace detail {
struct TweenState;
}

// What a tween animates: an object, or a component (its object for transform tweens).
class TweenTarget {
 public:
  TweenTarget(std::nullptr_t) {}
  TweenTarget(GameObject* object) : self_(object), object_(object) {}
  TweenTarget(GameObject& object) : TweenTarget(&object) {}
  TweenTarget(Component* component);
  TweenTarget(Component& component) : TweenTarget(&component) {}
  template <class T>
  TweenTarget(const Ref<T>& ref) : TweenTarget(ref.get()) {}

  Object* self() const { return self_; }          // the lifetime of colour and value tweens
  GameObject* object() const { return object_; }  // whose transform moves

 private:
  Object* self_ = nullptr;
  GameObject* object_ = nullptr;
};

// Refers to a tween without keeping it alive; an empty handle is valid and does nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetSnapping(bool snap = true);  // rounds every written component to a whole number
  TweenHandle& OnComplete(std::function<void()> fn);
  TweenHandle& SetLink(TweenTarget other);  // also ends silently when `other` is destroyed
  // complete = false: stops where it is, without callback. complete = true: writes the end value
  // and runs OnComplete now.
  void Kill(bool complete = false);
  bool active() const;  // not yet ended, killed or gone with its target

 private:
  friend class TweenRunner;
  explicit TweenHandle(std::weak_ptr<detail::TweenState> s) : state_(std::move(s)) {}
  std::weak_ptr<detail::TweenState> state_;
};

// Anything with a colour: UI images and texts, sprite renderers.
template <class T>
concept Colored = std::derived_from<T, Component> && requires(T& t, const T& ct, ink::Color c) {
  { ct.color() } -> std::convertible_to<ink::Color>;
  t.SetColor(c);
};

struct Tween {
  static TweenHandle Move(TweenTarget target, Vec3 to, float duration);  // world position
  static TweenHandle LocalMove(TweenTarget target, Vec3 to, float duration);
  static TweenHandle LocalMoveX(TweenTarget target, float to, float duration);
  static TweenHandle LocalMoveY(TweenTarget target, float to, float duration);
  static TweenHandle LocalMoveZ(TweenTarget target, float to, float duration);
  // To Euler angles in degrees, the shortest way.
  static TweenHandle Rotate(TweenTarget target, Vec3 eulerDegrees, float duration);
  static TweenHandle LocalRotate(TweenTarget target, Vec3 eulerDegrees, float duration);
  static TweenHandle Scale(TweenTarget target, Vec3 to, float duration);  // local scale
  // A colour read and written through callbacks; the tween lives as long as `owner`.
  static TweenHandle Color(TweenTarget owner, std::function<ink::Color()> get,
                           std::function<void(ink::Color)> set, ink::Color to, float duration);
  template <Colored T>
  static TweenHandle Color(T* target, ink::Color to, float duration);
  static TweenHandle Value(TweenTarget owner, float from, float to, float duration,
                           std::function<void(float)> set);
  // World positions from the target's position through `points`.
  static TweenHandle Path(TweenTarget target, std::vector<Vec3> points, float duration,
                          PathMode mode = PathMode::ConstantSpeed);
  static TweenHandle Path(TweenTarget target, const TweenPath& path);
};

// The system that runs every tween of a scene, in the Animate phase.
class TweenRunner final : public System {
 public:
  void Animate(Scene& scene, float dt) override;
  size_t activeCount() const;
  TweenHandle Add(std::shared_ptr<detail::TweenState> tween);  // for the Tween factories

 private:
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;  // in the order they were made
};

template <Colored T>
TweenHandle Tween::Color(T* target, ink::Color to, float duration) {
  Ref<T> ref(target);
  return Color(
      TweenTarget(target), [ref] { return ref ? ink::Color(ref->color()) : ink::Color(); },
      [ref](ink::Color c) {
        if (ref) ref->SetColor(c);
      },
      to, duration);
}

}  // namespace ink
