// Letterbox: repeating the edge scenery of a level into the sides of a wide screen.
#include "flow/letterbox.h"

#include <cmath>
#include <vector>

#include "flow/game_play_controll.h"
#include "platform/physics/body.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

INK_REGISTER_COMPONENT(Letterbox);

namespace {

// A picture that stays where the level put it: no body above it that moves.
bool Still(const GameObject& o) {
  const Body* body = o.GetComponentInParent<Body>();
  return !body || body->bodyType() == BodyType::Static;
}

}  // namespace

int Letterbox::Extend(GameObject& level, const Camera& camera) {
  const float halfView = camera.viewSize().x / 2;
  const float centre = camera.transform().position().x;
  if (halfView <= kPlayHalfWidth + 1e-3f) return 0;
  Scene& scene = level.scene();

  struct Copy {
    const SpriteRenderer* source;
    Vec2 at;
  };
  std::vector<Copy> copies;
  for (SpriteRenderer* sprite : level.GetComponentsInChildren<SpriteRenderer>()) {
    const GameObject& o = *sprite->gameObject();
    if (!Still(o) || !sprite->enabled() || sprite->shape == SpriteShape::Polygon) continue;
    // Only upright, unmirrored pictures repeat cleanly.
    if (std::fabs(std::remainder(o.transform().rotation2D(), 360.f)) > 0.5f) continue;
    const Vec3 scale = o.transform().lossyScale();
    if (scale.x <= 0 || scale.y <= 0) continue;
    const float width = sprite->size.x * scale.x;
    if (width < 0.2f) continue;
    const Vec3 p = o.transform().position();
    const float left = p.x - width * sprite->pivot.x, right = left + width;
    for (int side : {-1, 1}) {
      const float edge = side < 0 ? centre - kPlayHalfWidth : centre + kPlayHalfWidth;
      const bool reaches = side < 0 ? left <= edge + kEdgeSlack : right >= edge - kEdgeSlack;
      if (!reaches) continue;
      const float limit = side < 0 ? centre - halfView : centre + halfView;
      for (float x = p.x + side * width;
           side < 0 ? x + width * (1 - sprite->pivot.x) > limit : x - width * sprite->pivot.x < limit;
           x += side * width)
        copies.push_back({sprite, {x, p.y}});
    }
  }
  if (copies.empty()) return 0;

  Scene::ConstructionScope scope(scene);
  // Beside the copy, not inside it: level scripts see their own tree only; the next move clears
  // the play area and this with it.
  GameObject* root = scene.CreateObject("Letterbox", level.parent() ? level.parent() : &level);
  for (const Copy& c : copies) {
    GameObject* o = scene.CreateObject(c.source->gameObject()->name() + " (side)", root);
    o->transform().SetPositionAndRotation2D(c.at, 0);
    const Vec3 scale = c.source->gameObject()->transform().lossyScale();
    o->transform().SetLocalScale({scale.x, scale.y, 1});
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->shape = c.source->shape;
    sprite->sprite = c.source->sprite;
    // A hair wider than the step, so neighbouring repeats leave no seam.
    sprite->size = {c.source->size.x * 1.01f, c.source->size.y};
    sprite->pivot = c.source->pivot;
    sprite->color = c.source->color;
    sprite->flipX = c.source->flipX;
    sprite->flipY = c.source->flipY;
    sprite->outlineWidth = c.source->outlineWidth;
    sprite->outlineColor = c.source->outlineColor;
    sprite->sortingLayer = c.source->sortingLayer;
    sprite->sortingOrder = c.source->sortingOrder;
  }
  return int(copies.size());
}

void Letterbox::LateUpdate() {
  const GamePlayControll* flow = GamePlayControll::instance;
  GameObject* level = flow && flow->level ? flow->level->gameObject() : nullptr;
  if (!level || level == extended_.get()) return;
  extended_.Reset(level);
  if (const Camera* camera = gameObject()->GetComponent<Camera>()) Extend(*level, *camera);
}

}  // namespace ink
