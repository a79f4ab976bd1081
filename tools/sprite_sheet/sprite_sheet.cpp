// Developer tool: rasterises every SVG under a folder with the game's own SVG loader and writes a
// contact sheet PNG on the game's paper colour, so the art can be judged as the game draws it.
// Cells are numbered in reading order; the numbers and file names are also printed.
//
// Usage: sprite_sheet DIR OUT.png [--cell PX] [--columns N] [--scale PX_PER_UNIT]
//   --cell     size of a cell when sprites are fitted to it (default 160)
//   --columns  cells per row (default 8)
//   --scale    draw every sprite at PX pixels per SVG unit instead of fitting it, so relative
//              sizes stay true (with the 100-units-per-world-unit art, 0.5 gives 50 px per unit)
// Exit status: 0 when every file rasterised, 1 when one failed or drew nothing, 2 on bad usage.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr Uint32 kPaper = 0xFFF7F4EC;
constexpr Uint32 kCellLine = 0xFFD3CDBF;
constexpr Uint32 kBoundsLine = 0xFFE6E0D2;
constexpr Uint32 kLabel = 0xFF6B665C;
constexpr Uint32 kFailure = 0xFFD0202A;
constexpr int kLabelBand = 20;

struct Options {
  fs::path dir;
  fs::path out;
  int cell = 160;
  int columns = 8;
  double scale = 0;
};

// Where the visible pixels of a picture are: the empty margins, in pixels.
struct InkBounds {
  bool any = false;
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Sprite {
  fs::path path;
  SDL_Surface* surface = nullptr;  // null when loading failed
  int view_w = 0, view_h = 0;      // the SVG's own size, in its units
  std::string problem;
  InkBounds ink;
};

// 3 x 5 digits, enough to number the cells without a font.
constexpr std::array<const char*, 10> kDigits = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"};

void FillRect(SDL_Surface* s, int x, int y, int w, int h, Uint32 argb) {
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(s, &r,
               SDL_MapRGBA(s->format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24));
}

void Frame(SDL_Surface* s, int x, int y, int w, int h, Uint32 argb) {
  FillRect(s, x, y, w, 1, argb);
  FillRect(s, x, y + h - 1, w, 1, argb);
  FillRect(s, x, y, 1, h, argb);
  FillRect(s, x + w - 1, y, 1, h, argb);
}

void DrawNumber(SDL_Surface* s, int x, int y, int value, Uint32 argb) {
  const std::string text = std::to_string(value);
  constexpr int kPixel = 3;
  for (char c : text) {
    const char* glyph = kDigits[static_cast<std::size_t>(c - '0')];
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (glyph[row * 3 + col] == '1')
          FillRect(s, x + col * kPixel, y + row * kPixel, kPixel, kPixel, argb);
      }
    }
    x += 4 * kPixel;
  }
}

SDL_Surface* Rasterise(const fs::path& path, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
  if (rw == nullptr) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

// Finds the visible pixels. The loader skips what it does not support without a word, so
// a blank picture is how an unsupported file shows itself; ink on the outermost pixels hints that
// the art may be cut off by its viewBox.
InkBounds FindInk(SDL_Surface* s) {
  InkBounds b;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return b;
  int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      if (row[x * 4 + 3] > 8) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  SDL_UnlockSurface(rgba);
  if (x1 >= 0) b = {true, x0, y0, rgba->w - 1 - x1, rgba->h - 1 - y1};
  SDL_FreeSurface(rgba);
  return b;
}

std::string EdgeNote(const InkBounds& b) {
  std::string sides;
  if (b.left == 0) sides += " left";
  if (b.top == 0) sides += " top";
  if (b.right == 0) sides += " right";
  if (b.bottom == 0) sides += " bottom";
  return sides.empty() ? "" : "  ink at edge:" + sides;
}

bool ParseInt(const char* text, int lo, int hi, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--cell" && has_value) {
      if (!ParseInt(argv[++i], 32, 2048, o.cell)) return false;
    } else if (a == "--columns" && has_value) {
      if (!ParseInt(argv[++i], 1, 64, o.columns)) return false;
    } else if (a == "--scale" && has_value) {
      char* end = nullptr;
      o.scale = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(o.scale > 0 && o.scale <= 20)) return false;
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return false;
  o.dir = positional[0];
  o.out = positional[1];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseArgs(argc, argv, opt)) {
    std::fprintf(stderr, "usage: sprite_sheet DIR OUT.png [--cell PX] [--columns N] [--scale PX_PER_UNIT]\n");
    return 2;
  }
  std::error_code ec;
  if (!fs::is_directory(opt.dir, ec)) {
    std::fprintf(stderr, "sprite_sheet: %s is not a folder\n", opt.dir.string().c_str());
    return 2;
  }

  std::vector<Sprite> sprites;
  for (const auto& entry : fs::recursive_directory_iterator(opt.dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".svg") {
      Sprite s;
      s.path = entry.path();
      sprites.push_back(s);
    }
  }
  if (ec) {
    std::fprintf(stderr, "sprite_sheet: cannot list %s: %s\n", opt.dir.string().c_str(),
                 ec.message().c_str());
    return 2;
  }
  std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.path < b.path; });
  if (sprites.empty()) {
    std::fprintf(stderr, "sprite_sheet: no SVG files under %s\n", opt.dir.string().c_str());
    return 2;
  }

  // Rasterise each file: once at its own size to learn its proportions, then at the drawn size.
  int cell = opt.cell;
  for (Sprite& s : sprites) {
    SDL_Surface* natural = Rasterise(s.path, 0, 0);
    if (natural == nullptr) {
      s.problem = std::string("does not load: ") + IMG_GetError();
      continue;
    }
    s.view_w = natural->w;
    s.view_h = natural->h;
    SDL_FreeSurface(natural);
    int w = 0, h = 0;
    if (opt.scale > 0) {
      w = std::max(1, static_cast<int>(std::lround(s.view_w * opt.scale)));
      h = std::max(1, static_cast<int>(std::lround(s.view_h * opt.scale)));
    } else {
      const double fit = static_cast<double>(opt.cell - 12) / std::max(s.view_w, s.view_h);
      w = std::max(1, static_cast<int>(std::lround(s.view_w * fit)));
      h = std::max(1, static_cast<int>(std::lround(s.view_h * fit)));
    }
    s.surface = Rasterise(s.path, w, h);
    if (s.surface == nullptr) {
      s.problem = std::string("does not rasterise: ") + IMG_GetError();
    } else {
      s.ink = FindInk(s.surface);
      if (!s.ink.any) s.problem = "draws nothing (unsupported SVG features?)";
    }
    if (s.surface != nullptr) cell = std::max(cell, std::max(s.surface->w, s.surface->h) + 12);
  }

  const int columns = std::min(opt.columns, static_cast<int>(sprites.size()));
  const int rows = (static_cast<int>(sprites.size()) + columns - 1) / columns;
  const int cell_h = cell + kLabelBand;
  SDL_Surface* sheet =
      SDL_CreateRGBSurfaceWithFormat(0, columns * cell, rows * cell_h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (sheet == nullptr) {
    std::fprintf(stderr, "sprite_sheet: cannot make a %dx%d sheet: %s\n", columns * cell, rows * cell_h,
                 SDL_GetError());
    return 1;
  }
  FillRect(sheet, 0, 0, sheet->w, sheet->h, kPaper);

  int failures = 0;
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    Sprite& s = sprites[i];
    const int col = static_cast<int>(i) % columns;
    const int row = static_cast<int>(i) / columns;
    const int x0 = col * cell;
    const int y0 = row * cell_h;
    Frame(sheet, x0, y0, cell, cell_h, kCellLine);
    DrawNumber(sheet, x0 + 5, y0 + 4, static_cast<int>(i), s.problem.empty() ? kLabel : kFailure);
    const fs::path rel = fs::relative(s.path, opt.dir, ec);
    if (!s.problem.empty()) {
      ++failures;
      FillRect(sheet, x0 + cell / 2 - 20, y0 + kLabelBand + cell / 2 - 20, 40, 40, kFailure);
      std::printf("%3zu  r%d c%d  %-40s  FAILED: %s\n", i, row, col, rel.string().c_str(), s.problem.c_str());
    } else {
      std::printf("%3zu  r%d c%d  %-40s  %dx%d%s\n", i, row, col, rel.string().c_str(), s.view_w, s.view_h,
                  EdgeNote(s.ink).c_str());
    }
    if (s.surface != nullptr) {
      SDL_Rect dst{x0 + (cell - s.surface->w) / 2, y0 + kLabelBand + (cell - s.surface->h) / 2, s.surface->w,
                   s.surface->h};
      // The faint frame shows the viewBox, so art that is not tight to it stands out.
      Frame(sheet, dst.x - 1, dst.y - 1, dst.w + 2, dst.h + 2, kBoundsLine);
      SDL_SetSurfaceBlendMode(s.surface, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(s.surface, nullptr, sheet, &dst);
      SDL_FreeSurface(s.surface);
      s.surface = nullptr;
    }
  }

  const int saved = IMG_SavePNG(sheet, opt.out.string().c_str());
  SDL_FreeSurface(sheet);
  if (saved != 0) {
    std::fprintf(stderr, "sprite_sheet: cannot write %s: %s\n", opt.out.string().c_str(), IMG_GetError());
    return 1;
  }
  std::printf("sprite_sheet: %zu sprites, %d failed -> %s\n", sprites.size(), failures,
              opt.out.string().c_str());
  return failures == 0 ? 0 : 1;
}
