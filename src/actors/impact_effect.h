// Makes hits visible and audible: a puff of sparks or dust where this body strikes something hard
// enough, with a sound, and a drawn line that is struck flinches (its ink wobbles for a moment).
// A projectile can also draw a short fading trail behind it while it flies fast. Decoration only:
// it changes no physics and no verdict.
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ink {

class Line;
class LineRenderer;

enum class ImpactKind { Sparks, Dust };

}  // namespace ink

INK_ENUM_NAMES(ink::ImpactKind, "Sparks", "Dust");

namespace ink {

class ImpactEffect : public Component {
  INK_COMPONENT(ImpactEffect)

 public:
  // Template data.
  ImpactKind kind = ImpactKind::Sparks;
  float minSpeed = 2;      // world units per second of relative speed for a hit to show
  float cooldown = 0.15f;  // seconds between two puffs of the same body (a saw grinding)
  std::string sound;       // sound id played with each puff; empty for none
  bool trail = false;      // draw a short trail while faster than trailSpeed
  float trailSpeed = 3;
  float trailSeconds = 0.12f;
  float trailWidth = 0.07f;
  Color trailColor{1, 0.85f, 0.45f, 0.8f};

  static constexpr float kFlinchSeconds = 0.3f;

  // Puffs shown so far (the tests count them).
  int puffs() const { return puffs_; }

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;
  void OnContactBegin(const Contact& contact) override;

  // A struck line's ink wobbles in width for kFlinchSeconds, around the width it was drawn with
  // (so flinches that overlap never leave it thicker).
  static void Flinch(Line& line);

 private:
  void Puff(Vec2 at, Vec2 normal);

  int puffs_ = 0;
  double lastPuff_ = -1e9;
  Ref<LineRenderer> trail_;
  std::vector<Vec2> trailPoints_;
  std::vector<double> trailTimes_;
};

}  // namespace ink
