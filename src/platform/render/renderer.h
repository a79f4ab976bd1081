// Renderer: base of the components the RenderSystem draws (sprites, lines, particles), with their
// sorting keys, and the DrawContext they draw through.
#pragma once
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"

namespace ink {

class Camera;
class GameObject;
class Scene;
class TextureStore;

// What a renderer gets for one frame: the list, the camera, the textures, and the pose at which
// each object is drawn (interpolated between physics steps for bodies and what they carry).
class DrawContext {
 public:
  DrawContext(Scene& scene, DrawList& list, const Camera& camera, TextureStore& textures, float alpha);

  Scene& scene;
  DrawList& list;
  const Camera& camera;
  TextureStore& textures;
  float alpha;          // Time::fixedAlpha of the frame
  float pixelsPerUnit;  // of the camera

  // The object's local-to-world matrix as drawn this frame.
  Mat4 DrawMatrix(const GameObject& object);
  Vec2 ToScreen(Vec3 world) const;

 private:
  // World-space correction from a body's stepped pose to its interpolated one, per body object.
  const Mat4* BodyCorrection(const GameObject& object);
  std::unordered_map<const GameObject*, Mat4> corrections_;
  std::unordered_map<const GameObject*, const GameObject*> bodyOf_;
};

class Renderer : public Component {
 public:
  // Lower layers first; within a layer lower orders first; then creation order.
  int sortingLayer = 0;
  int sortingOrder = 0;

  void Reflect(FieldVisitor& v) override {
    v.Field("sortingLayer", sortingLayer);
    v.Field("sortingOrder", sortingOrder);
  }
  virtual void Draw(DrawContext& ctx) = 0;
};

// How a body's drawn pose is found: the position and z angle (degrees) between the last two
// physics steps. By default a dynamic Body on the object answers; nullptr draws every object
// exactly where its transform is.
using BodyPoseFn = bool (*)(const GameObject& object, float alpha, Vec2& position, float& degrees);
void SetBodyPoseInterpolation(BodyPoseFn fn);
BodyPoseFn BodyPoseInterpolation();

}  // namespace ink
