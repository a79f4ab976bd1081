// Image: a sprite (SVG or PNG under assets/sprites) or a plain colour filling the widget's rect.
#pragma once
#include <string>

#include "platform/ui/graphic.h"

namespace ink {

class Image final : public Graphic {
  INK_COMPONENT(Image)
 public:
  // Template fields: "sprite" (path under assets/sprites, e.g. "ui/star.svg"; empty: plain colour),
  // "preserveAspect" (fit the sprite inside the rect keeping its proportions, centred),
  // "cornerRadius" (canvas units; rounds a plain-colour rect), plus Graphic's.
  bool preserveAspect = false;
  float cornerRadius = 0;

  void Reflect(FieldVisitor& v) override;

  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string path) { sprite_ = std::move(path); }

  void Draw(UiDrawContext& ctx, const WidgetFrame& frame, Color tint) override;

 private:
  std::string sprite_;
};

}  // namespace ink
