// Text: a label in DejaVu Sans inside the widget's rect, aligned and optionally wrapped. It is
// rasterised at the size it has on screen (font size x canvas scale), so it stays sharp at any
// window size; a scale tween on it or a parent scales that raster.
#pragma once
#include <string>

#include "platform/render/text.h"
#include "platform/ui/graphic.h"

namespace ink {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text final : public Graphic {
  INK_COMPONENT(Text)
 public:
  // Labels do not catch the pointer unless asked to, so that a title over the play area does not
  // block drawing and a press on a button's label reaches the button's image.
  Text() { raycastTarget = false; }

  // Template fields: "text", "fontSize" (canvas units: the pixel size on a 1080-wide canvas),
  // "alignment", "wrap" (break lines at the rect's width), "bold", "bestFit" (shrink the size,
  // down to a third, until the text fits the rect), plus Graphic's.
  float fontSize = 48;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bold = false;
  bool bestFit = false;

  void Reflect(FieldVisitor& v) override;

  const std::string& text() const { return text_; }
  void SetText(std::string s) { text_ = std::move(s); }

  void Draw(UiDrawContext& ctx, const WidgetFrame& frame, Color tint) override;

 private:
  TextStyle StyleFor(float pixelSize, float wrapWidth, Color tint) const;
  std::string text_;
  // bestFit result for the last (text, size, box) seen, so it is measured once.
  std::string fitText_;
  float fitFor_ = -1, fitW_ = -1, fitH_ = -1, fitSize_ = 0;
};

}  // namespace ink

INK_ENUM_NAMES(ink::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
               "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
