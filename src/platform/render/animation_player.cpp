// AnimationPlayer: clip time, looping and the sampling of keyed tracks onto child objects.
#include "platform/render/animation_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Plays keyframed clips by turning elapsed time into blended key values and writing them to the
// transforms or sprite colours of the target objects. Play picks a clip, sorts its keys and resets
// the per-track caches; Advance then moves time_ on and calls Sample, which finds a target and a
// pair of keys for the tracks. The current clip is held by name and looked up through Current,
// while targets_ and missingLogged_ are indexed by its track numbers.
INK_REGISTER_COMPONENT(AnimationPlayer);

// Scans all keys instead of trusting the last one, so the result holds even before Play has sorted
// them.
float AnimationClip::Duration() const {
  if (length > 0) return length;
  float end = 0;
  for (const AnimationTrack& t : tracks)
    for (const AnimationKey& k : t.keys) end = std::max(end, k.time);
  return end;
}

namespace {

// Position of `t` among the keys: the pair around it and the blend between them.
void Locate(const std::vector<AnimationKey>& keys, float t, size_t& a, size_t& b, float& f) {
  a = b = 0;
  f = 0;
  if (keys.size() < 2 || t <= keys.front().time) return;
  if (t >= keys.back().time) {
    a = b = keys.size() - 1;
    return;
  }
  // The early returns above keep t between the first and last key, so the first later key exists
  // and has one before it. Keys at 0, 1 and 3 with t = 2 give a = 1, b = 2 and f = 0.5.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const AnimationKey& k) { return v < k.time; });
  b = static_cast<size_t>(it - keys.begin());
  a = b - 1;
  float span = keys[b].time - keys[a].time;
  f = span > 1e-9f ? (t - keys[a].time) / span : 1.0f;
}

}  // namespace

void AnimationPlayer::Awake() {
  if (!playOnAwake || clips.empty()) return;
  Play(clip.empty() ? clips.front().name : clip);
}

const AnimationClip* AnimationPlayer::Current() const {
  for (const AnimationClip& c : clips)
    if (c.name == current_) return &c;
  return nullptr;
}

bool AnimationPlayer::Play(const std::string& clipName) {
  AnimationClip* c = nullptr;
  for (AnimationClip& k : clips)
    if (k.name == clipName) c = &k;
  if (!c) {
    Log::Error("render", "AnimationPlayer on '", gameObject()->name(), "' has no clip '", clipName, "'");
    return false;
  }
  // The binary search in Locate needs time order. The stable sort leaves keys with equal times in
  // their given order, so a sudden jump goes the intended way.
  for (AnimationTrack& tr : c->tracks)
    std::stable_sort(tr.keys.begin(), tr.keys.end(),
                     [](const AnimationKey& x, const AnimationKey& y) { return x.time < y.time; });
  current_ = clipName;
  time_ = 0;
  playing_ = true;
  finished_ = false;
  targets_.assign(c->tracks.size(), Ref<GameObject>());
  missingLogged_.assign(c->tracks.size(), false);
  Sample();
  return true;
}

void AnimationPlayer::Stop() { playing_ = false; }

void AnimationPlayer::SetTime(float t) {
  const AnimationClip* c = Current();
  if (!c) return;
  float d = c->Duration();
  // Seeking clamps even for a looping clip: 5 in a clip of 2 seconds gives 2, not 1.
  time_ = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, std::max(d, 0.0f));
  finished_ = !c->loop && time_ >= d;
  Sample();
}

GameObject* AnimationPlayer::Target(size_t track) {
  const AnimationClip* c = Current();
  if (!c || track >= c->tracks.size()) return nullptr;
  // While the reference yields nothing the path is searched again, so a child added later is
  // picked up by a following sample.
  if (GameObject* g = targets_[track].get()) return g;
  const std::string& path = c->tracks[track].path;
  GameObject* g = path.empty() ? gameObject() : gameObject()->FindChild(path);
  if (!g) {
    if (!missingLogged_[track])
      Log::Warning("render", "animation '", current_, "' on '", gameObject()->name(), "': no child '", path,
                   "'");
    missingLogged_[track] = true;
    return nullptr;
  }
  targets_[track].Reset(g);
  return g;
}

void AnimationPlayer::Advance(float dt) {
  const AnimationClip* c = Current();
  if (!c || !playing_) return;
  float step = dt * speed;
  if (!std::isfinite(step)) return;
  if (step == 0) return;  // speed 0 holds the pose as it is
  float d = c->Duration();
  time_ += step;
  if (d <= 0) {
    time_ = 0;
    finished_ = !c->loop;
  } else if (c->loop) {
    // fmod keeps the sign of time_, so playing backwards can leave a negative remainder: -0.5 in a
    // clip of 2 seconds becomes 1.5.
    time_ = std::fmod(time_, d);
    if (time_ < 0) time_ += d;
  } else if (time_ >= d) {
    time_ = d;
    // playing_ stays true, so later calls keep applying the last pose.
    finished_ = true;
  } else if (time_ < 0) {
    time_ = 0;
  }
  Sample();
}

void AnimationPlayer::Sample() {
  const AnimationClip* c = Current();
  if (!c) return;
  for (size_t i = 0; i < c->tracks.size(); ++i) {
    const AnimationTrack& tr = c->tracks[i];
    // Locate answers index 0 for an empty list, which would then be read out of range.
    if (tr.keys.empty()) continue;
    GameObject* g = Target(i);
    if (!g) continue;
    size_t a, b;
    float f;
    Locate(tr.keys, time_, a, b, f);
    Transform& t = g->transform();
    switch (tr.property) {
      case AnimatedProperty::Position:
        t.SetLocalPosition(Vec3::Lerp(tr.keys[a].value, tr.keys[b].value, f));
        break;
      case AnimatedProperty::EulerAngles:
        t.SetLocalEulerAngles(Vec3::Lerp(tr.keys[a].value, tr.keys[b].value, f));
        break;
      case AnimatedProperty::Scale:
        t.SetLocalScale(Vec3::Lerp(tr.keys[a].value, tr.keys[b].value, f));
        break;
      case AnimatedProperty::Color:
        if (auto* sr = g->GetComponent<SpriteRenderer>())
          sr->color = Color::Lerp(tr.keys[a].color, tr.keys[b].color, f);
        break;
    }
  }
}

}  // namespace ink
