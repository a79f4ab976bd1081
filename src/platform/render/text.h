// TextRenderer: measures and draws UTF-8 strings in DejaVu Sans (found through fontconfig) at a
// pixel size. Each distinct (string, size, weight, wrap width) is rendered once with SDL_ttf to a
// white texture and cached; colour comes from the vertex colour, so recolouring is free.
// Not a component: the UI's Text widget and overlays call it.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace ink {

class TextureStore;

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
  float pixelSize = 32;  // font size in screen pixels (render at the target's real pixel scale)
  Color color = Color::White();
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool bold = false;
  float wrapWidth = 0;  // > 0: break lines to fit this many pixels; '\n' always breaks
};

class TextRenderer {
 public:
  explicit TextRenderer(TextureStore& store);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // False when no font could be found or opened (logged once); Measure then returns zero and Draw
  // draws nothing.
  bool available();
  // The font file in use (empty when none).
  std::string fontPath();

  // Size in pixels of the text block as Draw would place it.
  Vec2 Measure(std::string_view utf8, const TextStyle& style);
  // Draws the text aligned inside `box` (pixels); returns the rectangle actually covered.
  Rect Draw(DrawList& list, std::string_view utf8, const Rect& box, const TextStyle& style);
  // Draws with the alignment point at `anchor` (left/centre/right, top/middle/bottom by style).
  Rect Draw(DrawList& list, std::string_view utf8, Vec2 anchor, const TextStyle& style);

  // Releases cached strings not drawn for `frames` calls of EndFrame (the renderer calls it).
  void EndFrame(int frames = 120);
  size_t cachedCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ink
