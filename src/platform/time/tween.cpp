// Ease curves, the kinds of tween, their factories and the runner.
#include "platform/time/tween.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace ink {

namespace {
// Same tolerance as the routine waits: frame times summed in floating point reach the duration.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Maps linear progress to eased progress. The two early returns give exactly 0 and 1 at the ends,
// whatever rounding the curves have. InOutQuad joins two halves: 0.25 gives 2 * 0.0625 = 0.125,
// and 0.75 gives 1 - 2 * 0.0625 = 0.875.
float Evaluate(Ease ease, float t) {
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  const float u = 1 - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - u * u;
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - u * u * u;
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(t * kPi)) / 2;
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      // At t = 0.5 this is 1 - 0.338 + 0.425, about 1.09, so callers must accept progress above 1.
      return 1 - c3 * u * u * u + c1 * u * u;  // overshoots a little before settling
    }
  }
  // Reached only for a value outside the enumerators, which then behaves as Linear.
  return t;
}

namespace detail {

// What the runner needs to know of a tween, whatever it animates. Begin runs once when the delay
// is over, Apply on each frame before the end, and Finish last. Kill(true) may call Finish without
// Begin, so Finish must not depend on what Begin stored.
struct TweenState {
  virtual ~TweenState() = default;
  virtual void Begin() = 0;             // takes the start value
  virtual void Apply(float eased) = 0;  // eased progress, 0 at the start value, 1 at the end
  virtual void Finish() = 0;            // writes the exact end value

  // Objects being destroyed already count as gone, so nothing is written to them in their last
  // frame.
  bool Alive() const {
    const Object* t = target.get();
    if (!t || t->IsDestroying()) return false;
    if (!linked) return true;
    const Object* l = link.get();
    return l && !l->IsDestroying();
  }

  Ref<Object> target, link;
  // Tells a tween that was never linked from one whose link has died, as `link` is empty in both
  // cases.
  bool linked = false;
  // Progress is computed from this time on every pass rather than summed, so rounding does not
  // build up. Paused game time holds the tween as well.
  double made = 0;  // scene time of the frame it was made in
  float delay = 0, duration = 0;
  Ease ease = Ease::OutQuad;
  bool snap = false;
  bool started = false;
  bool ended = false;
  std::function<void()> onComplete;
};

namespace {

// One name for all value types, so PropertyTween is written once and the overload picks the blend.
// Rotations use Slerp.
float Lerp(float a, float b, float t) { return math::Lerp(a, b, t); }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
Color Lerp(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
Quat Lerp(Quat a, Quat b, float t) { return Quat::Slerp(a, b, t); }

// Snapping rounds positions, scales and plain values; colours and rotations are left alone.
float Snapped(float v) { return std::round(v); }
Vec3 Snapped(Vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
Color Snapped(Color c) { return c; }
Quat Snapped(Quat q) { return q; }

// Animates one value through a getter and a setter. The start is read in Begin, not at creation,
// so a delayed tween sets out from wherever the value is by then.
template <class V>
struct PropertyTween final : TweenState {
  std::function<V()> get;
  std::function<void(V)> set;
  V from{}, to{};
  void Begin() override { from = get(); }
  void Apply(float e) override {
    V v = Lerp(from, to, e);
    set(snap ? Snapped(v) : v);
  }
  void Finish() override { set(snap ? Snapped(to) : to); }
};

// Moves an object through a list of points. For x positions 0 (start), 3, 3 and 4 the lengths are
// 3, 0 and 1. ConstantSpeed gives `reached` 0, 0.75, 0.75, 1, while the other mode shares time
// equally between the two segments that move: 0, 0.5, 0.5, 1.
struct PathTween final : TweenState {
  Ref<GameObject> object;
  std::vector<Vec3> points;
  PathMode mode = PathMode::ConstantSpeed;
  std::vector<Vec3> route;     // the start position, then the points
  std::vector<float> reached;  // progress (0..1) at which each point of the route is reached

  void Begin() override {
    GameObject* o = object.get();
    route.assign(1, o ? o->transform().position() : Vec3{});
    route.insert(route.end(), points.begin(), points.end());
    reached.assign(route.size(), 0);
    std::vector<float> lengths(route.size(), 0);
    float total = 0;
    int moving = 0;
    for (size_t i = 1; i < route.size(); ++i) {
      lengths[i] = Vec3::Distance(route[i - 1], route[i]);
      total += lengths[i];
      // Shorter segments count as standing still, and the equal-time share below must use the same
      // limit for the shares to add up to 1.
      if (lengths[i] > 1e-6f) ++moving;
    }
    float sum = 0;
    for (size_t i = 1; i < route.size(); ++i) {
      if (mode == PathMode::ConstantSpeed)
        sum += total > 0 ? lengths[i] / total : 0;
      else if (lengths[i] > 1e-6f)
        sum += 1.0f / float(moving);  // points on the spot take no time
      reached[i] = sum;
    }
    // Summed fractions may miss 1 slightly. When nothing moves at all, the progress values stay 0.
    if (total > 0) reached.back() = 1;
  }
  void Apply(float e) override {
    GameObject* o = object.get();
    if (!o || route.size() < 2) return;
    // An easing that overshoots is cut off here, so the object stops at the last point instead of
    // passing it.
    e = math::Clamp01(e);
    // Finds the segment that holds `e`. In the example above, 0.875 at constant speed skips to
    // segment 3, from 0.75 to 1, and lands halfway along it at x = 3.5.
    size_t i = 1;
    while (i + 1 < route.size() && reached[i] < e) ++i;
    float span = reached[i] - reached[i - 1];
    // A segment that takes no time puts the object at its end and avoids a division by zero.
    float local = span > 0 ? (e - reached[i - 1]) / span : 1;
    Vec3 p = Vec3::Lerp(route[i - 1], route[i], local);
    o->transform().SetPosition(snap ? Snapped(p) : p);
  }
  void Finish() override {
    GameObject* o = object.get();
    // Reads `points`, not `route`, which is still empty when the tween is completed before it
    // began.
    if (!o || points.empty()) return;
    o->transform().SetPosition(snap ? Snapped(points.back()) : points.back());
  }
};

void RunCompletion(TweenState& t) {
  if (!t.onComplete) return;
  // Moved out first so the callback runs at most once, even if it reaches this tween again, and so
  // its captures are released on return.
  std::function<void()> fn = std::move(t.onComplete);
  t.onComplete = nullptr;
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error("tween", "a completion callback failed: ", e.what());
  } catch (...) {
    Log::Error("tween", "a completion callback failed");
  }
}

float Duration(float seconds) { return seconds > 0 ? seconds : 0; }  // also NaN

// `sceneObject` supplies the scene and its clock, while `lifetime` decides how long the tween
// lives. They differ when a component owns the tween: it then ends with the component even if the
// object stays.
TweenHandle Add(const char* kind, GameObject* sceneObject, Object* lifetime, std::shared_ptr<TweenState> t,
                float duration) {
  if (!sceneObject || !lifetime) {
    Log::Warning("tween", kind, " tween without a target does nothing");
    return {};
  }
  t->target.Reset(lifetime);
  t->duration = Duration(duration);
  t->made = sceneObject->scene().time().time;
  return sceneObject->scene().GetOrAddSystem<TweenRunner>().Add(std::move(t));
}

// Builds a tween of one Transform property from a plain getter and setter. Both closures hold a
// Ref, so an object that has gone gives a default value or skips the write. A null target passes
// through here and is reported by Add.
template <class V>
TweenHandle TransformTween(const char* kind, TweenTarget target, V (*get)(const Transform&),
                           void (*set)(Transform&, V), V to, float duration) {
  GameObject* o = target.object();
  auto t = std::make_shared<PropertyTween<V>>();
  Ref<GameObject> ref(o);
  t->get = [ref, get] {
    GameObject* g = ref.get();
    return g ? get(g->transform()) : V{};
  };
  t->set = [ref, set](V v) {
    if (GameObject* g = ref.get()) set(g->transform(), v);
  };
  t->to = to;
  return Add(kind, o, o, std::move(t), duration);
}

}  // namespace
}  // namespace detail

TweenTarget::TweenTarget(Component* component)
    : self_(component), object_(component ? component->gameObject() : nullptr) {}

// Handle ---------------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // Ignored once started, because a changed delay would shift the elapsed time and make the value
  // jump.
  if (auto t = state_.lock(); t && !t->started) t->delay = detail::Duration(seconds);
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  // Takes effect at the next pass even in mid-run, where the value may jump to the new curve.
  if (auto t = state_.lock()) t->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetSnapping(bool snap) {
  if (auto t = state_.lock()) t->snap = snap;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  // There is one callback per tween, so a second call replaces the first.
  if (auto t = state_.lock()) t->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::SetLink(TweenTarget other) {
  // An empty target leaves the tween unlinked, or keeps its earlier link.
  if (auto t = state_.lock(); t && other.self()) {
    t->link.Reset(other.self());
    t->linked = true;
  }
  return *this;
}

void TweenHandle::Kill(bool complete) {
  auto t = state_.lock();
  if (!t || t->ended) return;
  // Set before any setter or callback runs, so a Kill from inside them returns at once. The runner
  // drops the entry at its next pass.
  t->ended = true;
  // With the target or link gone, nothing is written and the callback is not called either.
  if (!complete || !t->Alive()) return;
  try {
    t->Finish();
  } catch (const std::exception& e) {
    Log::Error("tween", "writing the end value failed: ", e.what());
  }
  detail::RunCompletion(*t);
}

bool TweenHandle::active() const {
  auto t = state_.lock();
  return t && !t->ended && t->Alive();
}

// Factories ------------------------------------------------------------------------------------

TweenHandle Tween::Move(TweenTarget target, Vec3 to, float duration) {
  return detail::TransformTween<Vec3>(
      "move", target, [](const Transform& t) { return t.position(); },
      [](Transform& t, Vec3 v) { t.SetPosition(v); }, to, duration);
}

TweenHandle Tween::LocalMove(TweenTarget target, Vec3 to, float duration) {
  return detail::TransformTween<Vec3>(
      "local move", target, [](const Transform& t) { return t.localPosition(); },
      [](Transform& t, Vec3 v) { t.SetLocalPosition(v); }, to, duration);
}

TweenHandle Tween::LocalMoveX(TweenTarget target, float to, float duration) {
  return detail::TransformTween<float>(
      "local move x", target, [](const Transform& t) { return t.localPosition().x; },
      [](Transform& t, float v) {
        // The position is read afresh at each write and only x is replaced, so tweens on the three
        // axes can run on one object together.
        Vec3 p = t.localPosition();
        p.x = v;
        t.SetLocalPosition(p);
      },
      to, duration);
}

TweenHandle Tween::LocalMoveY(TweenTarget target, float to, float duration) {
  return detail::TransformTween<float>(
      "local move y", target, [](const Transform& t) { return t.localPosition().y; },
      [](Transform& t, float v) {
        Vec3 p = t.localPosition();
        p.y = v;
        t.SetLocalPosition(p);
      },
      to, duration);
}

TweenHandle Tween::LocalMoveZ(TweenTarget target, float to, float duration) {
  return detail::TransformTween<float>(
      "local move z", target, [](const Transform& t) { return t.localPosition().z; },
      [](Transform& t, float v) {
        Vec3 p = t.localPosition();
        p.z = v;
        t.SetLocalPosition(p);
      },
      to, duration);
}

// The angles become a quaternion once, here. The tween then blends between orientations, not
// between the three angles.
TweenHandle Tween::Rotate(TweenTarget target, Vec3 eulerDegrees, float duration) {
  return detail::TransformTween<Quat>(
      "rotate", target, [](const Transform& t) { return t.rotation(); },
      [](Transform& t, Quat q) { t.SetRotation(q); }, Quat::Euler(eulerDegrees), duration);
}

TweenHandle Tween::LocalRotate(TweenTarget target, Vec3 eulerDegrees, float duration) {
  return detail::TransformTween<Quat>(
      "local rotate", target, [](const Transform& t) { return t.localRotation(); },
      [](Transform& t, Quat q) { t.SetLocalRotation(q); }, Quat::Euler(eulerDegrees), duration);
}

TweenHandle Tween::Scale(TweenTarget target, Vec3 to, float duration) {
  return detail::TransformTween<Vec3>(
      "scale", target, [](const Transform& t) { return t.localScale(); },
      [](Transform& t, Vec3 v) { t.SetLocalScale(v); }, to, duration);
}

// The owner only limits the tween's life. The colour is reached through the two functions, which
// may run until the tween ends.
TweenHandle Tween::Color(TweenTarget owner, std::function<ink::Color()> get,
                         std::function<void(ink::Color)> set, ink::Color to, float duration) {
  if (!get || !set) {
    Log::Warning("tween", "colour tween without getter and setter does nothing");
    return {};
  }
  auto t = std::make_shared<detail::PropertyTween<ink::Color>>();
  t->get = std::move(get);
  t->set = std::move(set);
  t->to = to;
  return detail::Add("colour", owner.object(), owner.self(), std::move(t), duration);
}

TweenHandle Tween::Value(TweenTarget owner, float from, float to, float duration,
                         std::function<void(float)> set) {
  if (!set) {
    Log::Warning("tween", "value tween without setter does nothing");
    return {};
  }
  auto t = std::make_shared<detail::PropertyTween<float>>();
  // Begin reads this constant, so the start value is fixed at creation, but `set` is first called
  // from the runner or from Kill(true).
  t->get = [from] { return from; };
  t->set = std::move(set);
  t->to = to;
  return detail::Add("value", owner.object(), owner.self(), std::move(t), duration);
}

TweenHandle Tween::Path(TweenTarget target, std::vector<Vec3> points, float duration, PathMode mode) {
  GameObject* o = target.object();
  auto t = std::make_shared<detail::PathTween>();
  t->object.Reset(o);
  t->points = std::move(points);
  t->mode = mode;
  return detail::Add("path", o, o, std::move(t), duration);
}

TweenHandle Tween::Path(TweenTarget target, const TweenPath& path) {
  // If the target is empty, the handle returned is empty too, and SetEase on it does nothing.
  return Path(target, path.points, path.duration, path.mode).SetEase(path.ease);
}

// Runner ---------------------------------------------------------------------------------------

TweenHandle TweenRunner::Add(std::shared_ptr<detail::TweenState> tween) {
  // The runner holds the tween between passes. Once it is erased the handle's lock fails, and
  // every handle method has no effect.
  std::weak_ptr<detail::TweenState> weak = tween;
  tweens_.push_back(std::move(tween));
  return TweenHandle(std::move(weak));
}

size_t TweenRunner::activeCount() const {
  size_t n = 0;
  for (auto& t : tweens_)
    if (!t->ended && t->Alive()) ++n;
  return n;
}

// Traced for a tween made at 2.0 with delay 0.5 and duration 1: at 2.4 elapsed is -0.1 and it is
// skipped, at 3.0 it is 0.5 and OutQuad applies 0.75, and at 3.5 it finishes.
void TweenRunner::Animate(Scene& scene, float) {
  const double now = scene.time().time;
  // Tweens made during this pass (by completion callbacks) start in the next frame.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // A shared copy, because a callback may add tweens and so reallocate the vector.
    std::shared_ptr<detail::TweenState> t = tweens_[i];
    if (t->ended) continue;
    if (!t->Alive()) {
      t->ended = true;  // silently: its target is gone
      continue;
    }
    const double elapsed = now - t->made - t->delay;
    // The tolerance may let in a slightly negative elapsed time, which Evaluate turns into 0.
    if (elapsed + kTimeEpsilon < 0) continue;
    try {
      if (!t->started) {
        t->started = true;
        t->Begin();
      }
      // A zero duration ends here on its first pass, after Begin, so the division below never sees
      // 0.
      if (elapsed + kTimeEpsilon >= t->duration) {
        // Marked before Finish so the completion callback finds the tween inactive and may start a
        // successor on the same target.
        t->ended = true;
        t->Finish();
        detail::RunCompletion(*t);
      } else {
        t->Apply(Evaluate(t->ease, float(elapsed / t->duration)));
      }
    } catch (const std::exception& e) {
      // A throwing getter or setter ends this tween without its completion callback, and the rest
      // of the pass goes on.
      t->ended = true;
      Log::Error("tween", "a tween ended by an exception: ", e.what());
    }
  }
  // Removal waits until the loop is over so that the indices stay valid.
  std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenState>& t) { return t->ended; });
}

}  // namespace ink
