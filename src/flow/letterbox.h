// Fills the sides of a screen wider than the 9:16 playfield: the level's scenery that reaches the
// playfield's left or right edge (ground, grass, walls) is repeated outwards to the screen's edge,
// so the level sits in a wider world instead of floating as an island. Only pictures of objects
// that never move are repeated; nothing of the repeat collides or counts. Rebuilt for every level
// copy, beside it on the play area, so the next move clears it with the level.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Camera;

class Letterbox : public Component {
  INK_COMPONENT(Letterbox)

 public:
  static constexpr float kPlayHalfWidth = 5.625f;  // half of the 11.25 world units of the playfield
  static constexpr float kEdgeSlack = 0.1f;        // a picture this close to an edge reaches it

  // Adds the repeats for `level` (a level copy) seen through `camera`; returns how many pictures
  // were added. Nothing when the camera shows no more than the playfield's width.
  static int Extend(GameObject& level, const Camera& camera);

  void LateUpdate() override;

 private:
  Ref<GameObject> extended_;
};

}  // namespace ink
