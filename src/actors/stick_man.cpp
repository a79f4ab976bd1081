// Stick figure states: which joints hold and whether the bodies move.
#include "actors/stick_man.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/physics/joint.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

// Holds a stick figure's bodies and joints and switches them together between physical states.
// Awake must run first: it fills the lists the other methods loop over and records the built pose.
// StandUp later takes the bodies out of the simulation and starts StandUpIE, which moves them back
// to that pose. Entries are references tested before use in the switches, since a part may be gone
// by then.
INK_REGISTER_COMPONENT(StickMan);

namespace {

// Counter-clockwise for positive degrees: (1, 0) turned by 90 becomes (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
  const float r = degrees * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

StickMan::StickMan() = default;
StickMan::~StickMan() = default;

void StickMan::Awake() {
  // Active descendants only, in hierarchy order, as the figure is built.
  for (Body* b : gameObject()->GetComponentsInChildren<Body>()) Rigs.emplace_back(b);
  for (HingeJoint* j : gameObject()->GetComponentsInChildren<HingeJoint>()) joints.emplace_back(j);
  for (FixedJoint* j : gameObject()->GetComponentsInChildren<FixedJoint>()) fixedhoints.emplace_back(j);
  for (Ref<Body>& b : Rigs)
    if (b) b->SetBodyType(BodyType::Kinematic);

  const Transform& root = transform();
  const Vec3 origin = root.position();
  const float rootAngle = root.rotation2D();
  // One entry is pushed per body, so index i means the same part in Rigs, restOffset_ and
  // restAngle_. Turning by -rootAngle removes the figure's own tilt: with the root at 90 degrees,
  // a part 1 unit above it is stored as (1, 0).
  for (Ref<Body>& b : Rigs) {
    const Transform& part = b->gameObject()->transform();
    const Vec3 p = part.position();
    restOffset_.push_back(Rotate(Vec2{p.x - origin.x, p.y - origin.y}, -rootAngle));
    restAngle_.push_back(math::DeltaAngle(rootAngle, part.rotation2D()));
  }
}

void StickMan::Start() { LockAllRigibody(); }

void StickMan::LockAllRigibody() {
  state_ = State::Frozen;
  for (Ref<HingeJoint>& j : joints)
    if (j) j->SetEnabled(false);
  for (Ref<FixedJoint>& j : fixedhoints)
    if (j) j->SetEnabled(true);
  for (Ref<Body>& b : Rigs)
    if (b) b->SetBodyType(BodyType::Kinematic);
}

// Differs from LockAllRigibody only in the dynamic bodies and the state; Down() then judges the
// figure by its tilt.
void StickMan::LockRigibody() {
  state_ = State::Falling;
  for (Ref<HingeJoint>& j : joints)
    if (j) j->SetEnabled(false);
  for (Ref<FixedJoint>& j : fixedhoints)
    if (j) j->SetEnabled(true);
  for (Ref<Body>& b : Rigs)
    if (b) b->SetBodyType(BodyType::Dynamic);
}

// Repeated calls set the same values again. It does not touch the simulated flag, so a call after
// StandUp does not put the parts back into the simulation.
void StickMan::UnLockRigibody() {
  state_ = State::Ragdoll;
  for (Ref<Body>& b : Rigs)
    if (b) b->SetBodyType(BodyType::Dynamic);
  for (Ref<HingeJoint>& j : joints)
    if (j) j->SetEnabled(true);
  for (Ref<FixedJoint>& j : fixedhoints)
    if (j) j->SetEnabled(false);
}

void StickMan::SetGravityScale(float value) {
  for (Ref<Body>& b : Rigs)
    if (b) b->SetGravityScale(value);
}

// Leaves state_ and the joints as they are.
void StickMan::UnlockBaseRigibody() {
  if (Body* own = gameObject()->GetComponent<Body>()) {
    own->SetBodyType(BodyType::Dynamic);
    own->SetSimulated(true);
  }
}

bool StickMan::Down() const {
  // Tested first because StandUp leaves state_ at Ragdoll.
  if (standing_) return false;
  if (state_ == State::Ragdoll) return true;
  // DeltaAngle takes the short way round: 350 degrees is a lean of 10 and not down, 300 is a lean
  // of 60 and down.
  return std::fabs(math::DeltaAngle(0, transform().rotation2D())) > kTippedDegrees;
}

void StickMan::StandUp() {
  if (standing_) return;
  standing_ = true;
  // Worth knowing for a level's design: the figure ended the attempt down.
  Log::Info("actors", gameObject()->name(), " was down at the win and stands up");
  for (Ref<Body>& b : Rigs) {
    if (!b) continue;
    b->SetBodyType(BodyType::Kinematic);
    // Out of the simulation, the parts can be placed by the routine without physics moving them
    // too.
    b->SetSimulated(false);
  }
  StartRoutine(StandUpIE());
}

Routine StickMan::StandUpIE() {
  // Feet on the lowest point: a part lying on the ground has its centre a limb's half-width
  // above it; the feet reach a lower leg's half-length below the lowest part of the built pose.
  constexpr float kLimbHalfWidth = 0.04f, kLowerLegHalf = 0.21f;
  const float scale = std::fabs(transform().lossyScale().y);
  float lowestNow = INFINITY, lowestRest = INFINITY, meanX = 0;
  std::vector<Vec2> from;
  std::vector<float> fromAngle;
  int count = 0;
  for (size_t i = 0; i < Rigs.size(); ++i) {
    if (!Rigs[i]) continue;
    const Transform& part = Rigs[i]->gameObject()->transform();
    const Vec3 p = part.position();
    from.push_back({p.x, p.y});
    fromAngle.push_back(part.rotation2D());
    lowestNow = std::min(lowestNow, p.y);
    lowestRest = std::min(lowestRest, restOffset_[i].y);
    meanX += p.x;
    ++count;
  }
  // Without a live body there is nothing to move, and the mean below would divide by zero.
  if (count == 0) co_return;
  meanX /= float(count);
  // Solves for the root height that puts the feet on the ground. With lowestNow 0.04, scale 1 and
  // lowestRest -0.8, the root goes to 1.01, the lowest part's centre to 0.21 and the feet to 0.
  const Vec2 rootTarget{meanX, lowestNow - kLimbHalfWidth + kLowerLegHalf * scale - lowestRest};

  for (float t = 0;;) {
    co_await WaitEndOfFrame();
    t += scene().time().deltaTime;
    const float k = math::Clamp01(t / kStandUpSeconds);
    // Starts fast and slows to a stop: halfway through the time, the parts have covered 0.75 of
    // the way.
    const float ease = k * (2 - k);
    // j advances for live parts only, because from and fromAngle were filled without the missing
    // ones, while the rest pose is indexed by i.
    for (size_t i = 0, j = 0; i < Rigs.size(); ++i) {
      if (!Rigs[i]) continue;
      const Vec2 target = rootTarget + restOffset_[i];
      const Vec2 p = Vec2::Lerp(from[j], target, ease);
      const float angle = fromAngle[j] + math::DeltaAngle(fromAngle[j], restAngle_[i]) * ease;
      Rigs[i]->gameObject()->transform().SetPositionAndRotation2D(p, angle);
      ++j;
    }
    // Tested after placing the parts, so the last pass puts them exactly on the target pose.
    if (k >= 1) break;
  }
}

}  // namespace ink
