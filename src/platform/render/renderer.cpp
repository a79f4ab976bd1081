// DrawContext: screen mapping and the interpolated drawing pose of objects carried by bodies.
#include "platform/render/renderer.h"

#include "platform/physics/body.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"

namespace ink {

namespace {

// A dynamic, simulated body on the object is drawn where it was `alpha` of the way between the
// last two physics steps.
bool BodyPose(const GameObject& object, float alpha, Vec2& position, float& degrees) {
  const Body* body = object.GetComponent<Body>();
  return body && body->IsActiveAndEnabled() && body->InterpolatedPose(alpha, position, degrees);
}

BodyPoseFn g_bodyPose = &BodyPose;

}  // namespace

void SetBodyPoseInterpolation(BodyPoseFn fn) { g_bodyPose = fn; }
BodyPoseFn BodyPoseInterpolation() { return g_bodyPose; }

DrawContext::DrawContext(Scene& s, DrawList& l, const Camera& c, TextureStore& t, float a)
    : scene(s), list(l), camera(c), textures(t), alpha(a), pixelsPerUnit(c.pixelsPerUnit()) {}

Vec2 DrawContext::ToScreen(Vec3 world) const { return camera.WorldToScreen(world).xy(); }

const Mat4* DrawContext::BodyCorrection(const GameObject& object) {
  if (!g_bodyPose) return nullptr;
  auto found = corrections_.find(&object);
  if (found != corrections_.end()) return &found->second;
  Vec2 pos;
  float deg = 0;
  if (!g_bodyPose(object, alpha, pos, deg)) return nullptr;
  const Transform& t = object.transform();
  Vec3 p = t.position();
  float now = t.rotation2D();
  Mat4 back = Mat4::TRS({-p.x, -p.y, 0}, Quat::Identity(), {1, 1, 1});
  Mat4 turn = Mat4::TRS({}, Quat::Euler(0, 0, math::DeltaAngle(now, deg)), {1, 1, 1});
  Mat4 to = Mat4::TRS({pos.x, pos.y, 0}, Quat::Identity(), {1, 1, 1});
  return &corrections_.emplace(&object, to * turn * back).first->second;
}

Mat4 DrawContext::DrawMatrix(const GameObject& object) {
  Mat4 m = object.transform().localToWorld();
  if (!g_bodyPose) return m;
  // The nearest body at or above the object moves it and everything it carries.
  const GameObject* carrier = nullptr;
  auto known = bodyOf_.find(&object);
  if (known != bodyOf_.end()) {
    carrier = known->second;
  } else {
    for (const GameObject* o = &object; o; o = o->parent()) {
      if (BodyCorrection(*o)) {
        carrier = o;
        break;
      }
    }
    bodyOf_[&object] = carrier;
  }
  if (!carrier) return m;
  return *BodyCorrection(*carrier) * m;
}

}  // namespace ink
