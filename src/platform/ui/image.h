// Image: a sprite (SVG or PNG under assets/sprites) or a plain colour filling the widget's rect.
#pragma once
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout.h"

namespace ink {

class Image final : public Graphic {
  INK_COMPONENT(Image)
 public:
  // Template fields: "sprite" (path under assets/sprites, e.g. "ui/star.svg"; empty: plain colour),
  // "preserveAspect" (fit the sprite inside the rect keeping its proportions, centred),
  // "cornerRadius" (canvas units; rounds a plain-colour rect), "slice" (nine-slice borders in the
  // sprite's own pixels: the corners keep their size, one sprite pixel per canvas unit, the edges
  // and the middle stretch; all 0 stretches the whole picture), plus Graphic's.
  bool preserveAspect = false;
  float cornerRadius = 0;
  RectOffset slice;

  void Reflect(FieldVisitor& v) override;

  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string path) { sprite_ = std::move(path); }

  void Draw(UiDrawContext& ctx, const WidgetFrame& frame, Color tint) override;

 private:
  void DrawSliced(UiDrawContext& ctx, const WidgetFrame& frame, Color c);
  std::string sprite_;
};

}  // namespace ink
