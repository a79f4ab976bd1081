// AnimationPlayer: keyframed clips that move, turn, scale and recolour the object and its
// children (by child path). It stands in for skeletal animations: `speed` 0 holds the current
// pose, 1 plays at normal speed. Keys are interpolated linearly; Euler angles are interpolated
// per axis, so a key of 720 turns twice.
#pragma once
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace ink {

class GameObject;

enum class AnimatedProperty { Position, EulerAngles, Scale, Color };

}  // namespace ink

INK_ENUM_NAMES(ink::AnimatedProperty, "Position", "EulerAngles", "Scale", "Color");

namespace ink {

struct AnimationKey {
  float time = 0;
  Vec3 value;                    // Position, EulerAngles, Scale
  Color color = Color::White();  // Color (the SpriteRenderer's colour)
  void Reflect(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("value", value);
    v.Field("color", color);
  }
};

struct AnimationTrack {
  std::string path;  // child path from the player's object ("arm/hand"); empty: the object itself
  AnimatedProperty property = AnimatedProperty::Position;
  std::vector<AnimationKey> keys;  // in time order
  void Reflect(FieldVisitor& v) {
    v.Field("path", path);
    v.Field("property", property);
    v.Field("keys", keys);
  }
};

struct AnimationClip {
  std::string name;
  bool loop = true;
  float length = 0;  // seconds; 0: the time of the last key
  std::vector<AnimationTrack> tracks;
  void Reflect(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("loop", loop);
    v.Field("length", length);
    v.Field("tracks", tracks);
  }
  float Duration() const;
};

class AnimationPlayer : public Component {
  INK_COMPONENT(AnimationPlayer)
 public:
  std::vector<AnimationClip> clips;
  std::string clip;  // the clip played on creation (empty: the first one)
  bool playOnAwake = true;
  float speed = 1;  // playback speed factor; 0 holds the pose

  void Reflect(FieldVisitor& v) override {
    v.Field("clips", clips);
    v.Field("clip", clip);
    v.Field("playOnAwake", playOnAwake);
    v.Field("speed", speed);
  }
  void Awake() override;

  // Starts the named clip from its beginning and applies its first pose; false (logged) when
  // there is no such clip.
  bool Play(const std::string& clipName);
  void Stop();  // keeps the pose, stops advancing
  bool isPlaying() const { return playing_; }
  const std::string& currentClip() const { return current_; }
  float time() const { return time_; }
  void SetTime(float t);
  // A clip that does not loop has reached its end (and holds its last pose).
  bool finished() const { return finished_; }

  // Advances by dt x speed and applies the pose; the RenderSystem calls it in the Animate phase.
  void Advance(float dt);
  // Applies the pose at the current time.
  void Sample();

 private:
  const AnimationClip* Current() const;
  GameObject* Target(size_t track);
  std::string current_;
  float time_ = 0;
  bool playing_ = false;
  bool finished_ = false;
  std::vector<Ref<GameObject>> targets_;
  std::vector<char> missingLogged_;  // one warning per missing child
};

}  // namespace ink
