// SpriteRenderer: a picture from assets/sprites (SVG or PNG) or a flat shape, stretched to `size`
// world units around `pivot`, tinted, optionally flipped, under the object's full transform
// (a turn about y narrows it, a negative scale mirrors it).
#pragma once
#include <string>
#include <vector>

#include "platform/render/renderer.h"

namespace ink {

enum class SpriteShape { Sprite, Circle, Box, Capsule, Polygon };

}  // namespace ink

INK_ENUM_NAMES(ink::SpriteShape, "Sprite", "Circle", "Box", "Capsule", "Polygon");

namespace ink {

class SpriteRenderer : public Renderer {
  INK_COMPONENT(SpriteRenderer)
 public:
  SpriteShape shape = SpriteShape::Sprite;
  std::string sprite;            // path under assets/sprites, for SpriteShape::Sprite
  Vec2 size{1, 1};               // world units; (0, 0) takes the picture's size at 100 px per unit
  Vec2 pivot{0.5f, 0.5f};        // the object's origin as a fraction of the size, from bottom-left
  Color color = Color::White();  // tint of a picture, fill of a shape
  bool flipX = false;
  bool flipY = false;
  std::vector<Vec2> points;  // Polygon: outline in the object's own units (size and pivot unused)
  float outlineWidth = 0;    // shapes: outline in world units, 0 for none
  Color outlineColor = Color::Black();

  void Reflect(FieldVisitor& v) override;
  void Draw(DrawContext& ctx) override;

  // The size drawn in the object's units (resolving a zero size from the picture).
  Vec2 DrawnSize(DrawContext& ctx);
  // The shape's outline in the object's units, counter-clockwise, for shapes other than Sprite.
  std::vector<Vec2> LocalOutline(float pixelsPerUnit) const;

 private:
  bool warnedShape_ = false;
};

}  // namespace ink
