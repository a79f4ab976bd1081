// TextRenderer on SDL_ttf: DejaVu Sans located through fontconfig (in the browser: the copy in the
// page's bundle), one font per pixel size and weight, each distinct string rendered once in white
// and cached as a texture.
#include "platform/render/text.h"

#include <SDL2/SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/sdl_pixels.h"
#include "platform/render/texture_store.h"

namespace ink {

namespace {

#ifdef __EMSCRIPTEN__
// The bundle carries the two faces under fixed names.
std::string FindFont(const char* pattern, std::string* family) {
  // Just the word "Bold" in the pattern decides; whether the file can be read shows when Font
  // opens it.
  std::string_view p(pattern);
  if (family) *family = "DejaVu Sans";
  return p.find("Bold") != std::string_view::npos ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
}
#else
// Asks fontconfig for the file of a family and style; empty when it has none.
std::string FindFont(const char* pattern, std::string* family) {
  std::string file;
  if (!FcInit()) return file;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return file;
  // Both substitutions must come before FcFontMatch. The match is the closest font installed, not
  // necessarily the family asked for, so the family found is reported back for Ready to compare.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  if (match) {
    FcChar8* f = nullptr;
    // The string belongs to the match, so it is copied before FcPatternDestroy.
    if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<char*>(f);
    FcChar8* fam = nullptr;
    if (family && FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
      *family = reinterpret_cast<char*>(fam);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return file;
}
#endif

}  // namespace

// Get is the way to a cached string: it calls Ready, then Font, then renders. The store must
// outlive this object, whose destructor releases textures into it.
struct TextRenderer::Impl {
  struct Cached {
    TextureHandle texture;
    Vec2 size;
    int64_t lastUsed = 0;
  };
  TextureStore& store;
  // ttfReady means TTF_Init succeeded and needs a TTF_Quit; looked means the start was tried,
  // whatever came of it.
  bool ttfReady = false;
  bool looked = false;
  std::string regularPath, boldPath;
  // By pixel size and boldness. A null value records a font that could not be opened.
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  // Inserting does not move existing entries, so a pointer from Get stays good until EndFrame
  // erases its entry.
  std::unordered_map<std::string, Cached> cache;
  int64_t frame = 0;
  bool warnedRender = false;

  explicit Impl(TextureStore& s) : store(s) {}
  ~Impl() {
    // Fonts have to be closed before TTF_Quit.
    for (auto& [k, f] : fonts)
      if (f) TTF_CloseFont(f);
    for (auto& [k, c] : cache) store.Release(c.texture);
    if (ttfReady) TTF_Quit();
  }

  bool Ready() {
    // The start is tried once and its outcome kept, so a failure is logged once and text stays
    // off. The path is checked too, because SDL_ttf may have started without a font being found.
    if (looked) return ttfReady && !regularPath.empty();
    looked = true;
    if (TTF_Init() != 0) {
      Log::Error("render", "text disabled: SDL_ttf could not start: ", TTF_GetError());
      return false;
    }
    ttfReady = true;
    std::string family;
    regularPath = FindFont("DejaVu Sans:style=Book", &family);
    if (regularPath.empty()) {
      Log::Error("render", "text disabled: fontconfig found no 'DejaVu Sans' (install fonts-dejavu-core)");
      return false;
    }
    if (family != "DejaVu Sans")
      Log::Warning("render", "fontconfig gave '", family, "' for DejaVu Sans (", regularPath, ")");
    boldPath = FindFont("DejaVu Sans:style=Bold", nullptr);
    // Without a bold face, bold text is drawn from the regular file.
    if (boldPath.empty()) boldPath = regularPath;
    return true;
  }

  TTF_Font* Font(int px, bool bold) {
    auto key = std::make_pair(px, bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const std::string& path = bold ? boldPath : regularPath;
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) Log::Error("render", "font ", path, " at ", px, " px could not be opened: ", TTF_GetError());
    // A failed open is stored as null too, so the file is not tried again, nor the error logged,
    // on every draw.
    fonts[key] = f;
    return f;
  }

  // The size is a whole number from 1 to 1024: 31.5 gives 32, 2000 gives 1024, and NaN or infinity
  // gives 1.
  static int PixelSize(const TextStyle& st) {
    float s = std::isfinite(st.pixelSize) ? st.pixelSize : 0.0f;
    return std::clamp(static_cast<int>(std::lround(s)), 1, 1024);
  }

  // The cached texture of a string, rendering it on first use. size (0, line height) for "".
  const Cached* Get(std::string_view text, const TextStyle& st) {
    if (!Ready()) return nullptr;
    int px = PixelSize(st);
    // 0 tells SDL_ttf to break at newlines alone, so a positive width never rounds down to it:
    // 200.7 gives 200, 0.5 gives 1.
    int wrap = st.wrapWidth > 0 && std::isfinite(st.wrapWidth)
                   ? std::max(1, static_cast<int>(std::floor(st.wrapWidth)))
                   : 0;
    // Holds whatever changes the rendered pixels: "Hi" at 32 px, bold, unwrapped and centred
    // becomes "Hi", the separator and "32b01". Colour and vertical alignment are left out because
    // they are applied when drawing.
    std::string key;
    key.reserve(text.size() + 24);
    key.append(text);
    key += '\x1f';
    key += std::to_string(px);
    key += st.bold ? 'b' : 'r';
    key += std::to_string(wrap);
    key += static_cast<char>('0' + static_cast<int>(st.align));
    auto it = cache.find(key);
    if (it != cache.end()) {
      // Measuring counts as use, just like drawing.
      it->second.lastUsed = frame;
      return &it->second;
    }
    TTF_Font* font = Font(px, st.bold);
    if (!font) return nullptr;
    Cached c;
    c.lastUsed = frame;
    bool blank = text.find_first_not_of(" \n") == std::string_view::npos;
    if (blank) {
      // SDL_ttf refuses text of zero width; a blank string still has its height.
      int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      int w = 0;
      // Width comes from the first line's spaces, height from the number of lines: two spaces and
      // a newline give two spaces' width and two line heights. The texture stays empty, so Draw
      // adds no rectangle.
      std::string spaces(text.substr(0, text.find('\n')));
      if (!spaces.empty()) TTF_SizeUTF8(font, spaces.c_str(), &w, nullptr);
      c.size = {static_cast<float>(w), static_cast<float>(TTF_FontLineSkip(font) * lines)};
      return &cache.emplace(std::move(key), c).first->second;
    }
    // Alignment is state of the font, which strings of the same size and weight share, so it is
    // set before each rendering.
    TTF_SetFontWrappedAlign(font, st.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : st.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT);
    // A string_view need not end in a zero byte, which SDL_ttf requires.
    std::string str(text);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, str.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(wrap));
    if (!s) {
      if (!warnedRender) Log::Error("render", "text could not be rendered: ", TTF_GetError());
      warnedRender = true;
      // Nothing is cached on failure, so the next call tries again, while the error is logged just
      // the first time.
      return nullptr;
    }
    c.size = {static_cast<float>(s->w), static_cast<float>(s->h)};
    // TexturePixels frees the surface in its destructor, so it is not freed here.
    c.texture = store.Adopt(new TexturePixels(s));
    return &cache.emplace(std::move(key), c).first->second;
  }
};

TextRenderer::TextRenderer(TextureStore& store) : impl_(std::make_unique<Impl>(store)) {}
TextRenderer::~TextRenderer() = default;

bool TextRenderer::available() { return impl_->Ready(); }

std::string TextRenderer::fontPath() {
  // Does the font lookup if no text has been used yet; otherwise the path would still be empty.
  impl_->Ready();
  return impl_->regularPath;
}

Vec2 TextRenderer::Measure(std::string_view utf8, const TextStyle& style) {
  const Impl::Cached* c = impl_->Get(utf8, style);
  return c ? c->size : Vec2{};
}

Rect TextRenderer::Draw(DrawList& list, std::string_view utf8, const Rect& box, const TextStyle& style) {
  const Impl::Cached* c = impl_->Get(utf8, style);
  if (!c) return Rect(box.x, box.y, 0, 0);
  // In a box at x 100 and 200 wide, text 50 wide starts at 175 centred and at 250 right-aligned.
  // Text larger than the box is not shrunk or clipped here: 300 wide and centred, it starts at 50.
  float x = box.x, y = box.y;
  if (style.align == TextAlign::Center)
    x += (box.width - c->size.x) * 0.5f;
  else if (style.align == TextAlign::Right)
    x += box.width - c->size.x;
  if (style.valign == TextVAlign::Middle)
    y += (box.height - c->size.y) * 0.5f;
  else if (style.valign == TextVAlign::Bottom)
    y += box.height - c->size.y;
  // Whole pixels: the texture maps 1:1 onto the screen and stays sharp.
  Rect r(std::round(x), std::round(y), c->size.x, c->size.y);
  if (c->texture) list.AddRect(r, style.color, c->texture);
  return r;
}

Rect TextRenderer::Draw(DrawList& list, std::string_view utf8, Vec2 anchor, const TextStyle& style) {
  // A box of zero size turns the alignment sums into offsets from the anchor: text 50 wide at x
  // 100 starts at 75 centred and at 50 right-aligned.
  return Draw(list, utf8, Rect(anchor.x, anchor.y, 0, 0), style);
}

void TextRenderer::EndFrame(int frames) {
  // The count goes up before the check: with the default 120, a string last used at frame 10
  // survives 130 and is released at 131.
  ++impl_->frame;
  for (auto it = impl_->cache.begin(); it != impl_->cache.end();) {
    if (impl_->frame - it->second.lastUsed > frames) {
      impl_->store.Release(it->second.texture);
      it = impl_->cache.erase(it);
    } else {
      ++it;
    }
  }
}

size_t TextRenderer::cachedCount() const { return impl_->cache.size(); }

}  // namespace ink
