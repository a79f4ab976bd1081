// TextureStore: sprite files loaded through SDL_image (SVG rasterised per size step, PNG once),
// plain textures from pixels, and the eviction of sprite rasters that went unused.
#include "platform/render/texture_store.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/assets/data_root.h"
#include "platform/core/log.h"
#include "platform/render/sdl_pixels.h"

namespace ink {

// Turns sprite files and raw pixels into ARGB8888 surfaces held in one table, where a handle is
// just the numeric id of an entry. New textures go through Impl::Add, which converts the surface,
// takes the next id and stamps the entry with the current frame. Sprite keeps a second table by
// path, with the state of the file and the handles made from it. Sprite and Pixels renew the stamp
// of the entry they return, and EndFrame advances the frame count and erases sprite entries whose
// stamp is too old. Stored handles can therefore go stale, so they are checked with Valid before
// reuse.
SDL_Surface* ToStoreFormat(SDL_Surface* s) {
  if (!s) return nullptr;
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  // The source is freed even when the conversion failed, so the caller gives up its surface here
  // and may use only the returned pointer.
  SDL_FreeSurface(s);
  return c;
}

namespace {

// Raster sizes are rounded up to a step of about an eighth of the size, so that a sprite whose
// size animates reuses a few rasters instead of making one per frame.
int StepUp(int px) {
  px = std::max(px, 1);
  // The step doubles until eight of them reach the size: 32 keeps step 4 and stays 32, 33 gets
  // step 8 and becomes 40, 100 gets step 16 and becomes 112.
  int step = 4;
  while (step * 8 < px) step *= 2;
  return (px + step - 1) / step * step;
}

// Limit for the longer side of an SVG raster, in pixels. A larger request gets a raster of this
// size, smaller than asked.
constexpr int kMaxRaster = 4096;

// Sprite paths come from scene files: keep them inside the sprites folder.
bool SafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  if (path.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  // The <= lets the loop see an empty last part: for "ui/" the second round starts at 3, the
  // length, and the empty part is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Only `s` is lowered, so `suffix` must be given in lower case; "Star.SVG" then matches ".svg".
bool EndsWith(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
  return true;
}

// The picture size an SVG declares: width/height in pixels, else its viewBox. Reading the tag
// spares a whole rasterisation just to learn the size.
bool SvgDeclaredSize(const std::vector<char>& data, Vec2& size) {
  std::string_view text(data.data(), data.size());
  size_t start = text.find("<svg");
  if (start == std::string_view::npos) return false;
  size_t end = text.find('>', start);
  if (end == std::string_view::npos) return false;
  std::string_view tag = text.substr(start, end - start);
  // Finds a quoted attribute value in the tag. The name must follow white space and lead to '=',
  // so looking for "width" skips the hit inside stroke-width="2" and goes on to the real one.
  auto attribute = [&](std::string_view name, std::string& out) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
      char before = at > 0 ? tag[at - 1] : ' ';
      size_t eq = at + name.size();
      while (eq < tag.size() && tag[eq] == ' ') ++eq;
      if (!std::isspace(static_cast<unsigned char>(before)) || eq >= tag.size() || tag[eq] != '=') continue;
      size_t q = eq + 1;
      while (q < tag.size() && tag[q] == ' ') ++q;
      if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) return false;
      size_t close = tag.find(tag[q], q + 1);
      if (close == std::string_view::npos) return false;
      out = std::string(tag.substr(q + 1, close - q - 1));
      return true;
    }
    return false;
  };
  // Takes a bare number or one in px: "64" and "64 px" give 64, while "100%" or "10mm" fail and
  // leave the size to the viewBox.
  auto pixels = [](const std::string& v, float& out) {
    char* rest = nullptr;
    out = std::strtof(v.c_str(), &rest);
    std::string unit(rest ? rest : "");
    unit.erase(std::remove_if(unit.begin(), unit.end(),
                              [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               unit.end());
    // strtof leaves `rest` at the start of the text when it found no number.
    return rest != v.c_str() && (unit.empty() || unit == "px") && std::isfinite(out) && out > 0;
  };
  std::string w, h, box;
  float fw = 0, fh = 0;
  if (attribute("width", w) && attribute("height", h) && pixels(w, fw) && pixels(h, fh)) {
    size = {fw, fh};
    return true;
  }
  if (attribute("viewBox", box)) {
    // The sscanf pattern skips white space but not commas, so "0,0,24,24" is turned into "0 0 24
    // 24" first. The origin is read only to get past it.
    for (char& c : box)
      if (c == ',') c = ' ';
    float x = 0, y = 0;
    if (std::sscanf(box.c_str(), "%f %f %f %f", &x, &y, &fw, &fh) == 4 && fw > 0 && fh > 0 &&
        std::isfinite(fw) && std::isfinite(fh)) {
      size = {fw, fh};
      return true;
    }
  }
  return false;
}

}  // namespace

struct TextureStore::Impl {
  struct Entry {
    std::unique_ptr<TexturePixels> pixels;
    // Starts at 1, so a live entry differs from the 0 that Version returns for an unknown handle.
    uint32_t version = 1;
    int64_t lastUsed = 0;
    bool sprite = false;  // owned by a sprite file's cache, evictable
  };
  struct SpriteFile {
    // Stays set: later requests for the path return an invalid handle without reading the disk or
    // logging again.
    bool failed = false;
    bool svg = false;
    // The encoded file. An SVG keeps it to rasterise further sizes without the disk; a PNG drops
    // it once decoded.
    std::vector<char> data;
    // Sprite divides by both sides, so a file whose size is not positive must not get past
    // loading.
    Vec2 natural;
    TextureHandle png;
    std::map<int, TextureHandle> rasters;  // by stepped longer side in pixels
  };

  std::unordered_map<uint32_t, Entry> entries;
  std::unordered_map<std::string, SpriteFile> files;
  // Id 0 means an invalid handle, so counting starts at 1. Released ids are not handed out again,
  // short of the counter wrapping, so a stale handle does not hit a newer texture.
  uint32_t nextId = 1;
  int64_t frame = 0;
  TextureHandle disc;

  // Takes over `s` in every case. A null surface or a failed conversion gives an invalid handle
  // and uses up no id.
  TextureHandle Add(SDL_Surface* s, bool sprite) {
    s = ToStoreFormat(s);
    if (!s) return {};
    uint32_t id = nextId++;
    Entry& e = entries[id];
    e.pixels = std::make_unique<TexturePixels>(s);
    e.lastUsed = frame;
    e.sprite = sprite;
    return {id};
  }
};

TextureStore::TextureStore(std::string spritesRoot)
    : root_(std::move(spritesRoot)), impl_(std::make_unique<Impl>()) {
  // The static initialiser runs for the first store only. Missing PNG support is logged and
  // construction goes on.
  static bool imageReady = [] {
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) Log::Warning("render", "PNG support: ", IMG_GetError());
    return true;
  }();
  (void)imageReady;
}

TextureStore::~TextureStore() = default;

std::string TextureStore::DefaultSpritesRoot() { return (AssetsDir() / "sprites").string(); }

bool TextureStore::SpriteSize(std::string_view path, Vec2& size) {
  std::string key(path);
  auto it = impl_->files.find(key);
  if (it == impl_->files.end()) {
    // Loading decides the natural size; any size will do for that.
    Sprite(path, 1, 1);
    // Sprite leaves a record even for a refused or unreadable path, so this lookup finds one and
    // `failed` gives the answer. The size stays known after the pixels are evicted.
    it = impl_->files.find(key);
  }
  if (it == impl_->files.end() || it->second.failed) return false;
  size = it->second.natural;
  return true;
}

// The first request for a path fills its file record; after that a PNG returns its one image
// whatever size is asked, and an SVG returns the raster for the stepped size, made if needed. A
// handle that is kept but not used can be evicted by EndFrame.
TextureHandle TextureStore::Sprite(std::string_view path, int pixelWidth, int pixelHeight) {
  std::string key(path);
  // try_emplace adds a record only for a new path, so `fresh` marks the one call that reads the
  // file. Add changes only the entry table, so `f` stays valid across it.
  auto [it, fresh] = impl_->files.try_emplace(key);
  Impl::SpriteFile& f = it->second;
  if (fresh) {
    bool svg = EndsWith(path, ".svg"), png = EndsWith(path, ".png");
    if (!SafeRelativePath(path) || (!svg && !png)) {
      Log::Error("render", "sprite path refused (must be a .svg or .png under the sprites folder): '", key,
                 "'");
      f.failed = true;
      return {};
    }
    std::string file = root_ + "/" + key;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      Log::Error("render", "sprite not found: ", file);
      f.failed = true;
      return {};
    }
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f.svg = svg;
    // An SVG that declares its size is rasterised only at the sizes asked for; a broken one shows
    // up then. Otherwise the file is decoded once now for its size.
    if (!svg || !SvgDeclaredSize(f.data, f.natural)) {
      // The stream reads straight from f.data without copying, so the bytes must stay until
      // decoding is done.
      SDL_RWops* rw = SDL_RWFromConstMem(f.data.data(), static_cast<int>(f.data.size()));
      SDL_Surface* s = svg ? IMG_LoadSVG_RW(rw) : IMG_LoadPNG_RW(rw);
      SDL_RWclose(rw);
      if (!s || s->w <= 0 || s->h <= 0) {
        Log::Error("render", "sprite could not be read: ", file, ": ", IMG_GetError());
        if (s) SDL_FreeSurface(s);
        f.failed = true;
        f.data.clear();
        return {};
      }
      f.natural = {static_cast<float>(s->w), static_cast<float>(s->h)};
      if (png) {
        // Marked as a sprite so that EndFrame may evict it. The bytes can go, because a reload
        // reads the disk.
        f.png = impl_->Add(s, true);
        f.data.clear();
      } else {
        SDL_FreeSurface(s);
      }
    }
  }
  if (f.failed) return {};
  if (!f.svg) {
    if (!Valid(f.png)) {
      // Evicted: load again from disk.
      impl_->files.erase(it);
      return Sprite(path, pixelWidth, pixelHeight);
    }
    impl_->entries[f.png.id].lastUsed = impl_->frame;
    return f.png;
  }
  // Scale so that the picture covers the requested size on both axes.
  float scale = std::max(static_cast<float>(std::max(pixelWidth, 1)) / f.natural.x,
                         static_cast<float>(std::max(pixelHeight, 1)) / f.natural.y);
  // A 100x50 picture asked for at 50x75 has scale 1.5, so its longer side needs 150, which steps
  // up to 160. The raster becomes 160x80 and covers the request on both axes.
  float longer = std::max(f.natural.x, f.natural.y);
  int want = std::min(StepUp(static_cast<int>(std::ceil(longer * scale))), kMaxRaster);
  auto r = f.rasters.find(want);
  // The handle may outlive its entry, for example after Release; then the raster is made again and
  // replaces the old handle in the map.
  if (r != f.rasters.end() && Valid(r->second)) {
    impl_->entries[r->second.id].lastUsed = impl_->frame;
    return r->second;
  }
  float s = static_cast<float>(want) / longer;
  // A very thin picture could round to 0 on its short side: 1000x1 at a longer side of 4 gives
  // 0.004, raised to 1.
  int w = std::max(1, static_cast<int>(std::lround(f.natural.x * s)));
  int h = std::max(1, static_cast<int>(std::lround(f.natural.y * s)));
  SDL_RWops* rw = SDL_RWFromConstMem(f.data.data(), static_cast<int>(f.data.size()));
  SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!surf || surf->w <= 0 || surf->h <= 0) {
    if (surf) SDL_FreeSurface(surf);
    Log::Error("render", "sprite could not be read: ", root_, "/", key, ": ", IMG_GetError());
    // One failed raster marks the whole path, so later calls return an invalid handle at any size.
    f.failed = true;
    return {};
  }
  TextureHandle handle = impl_->Add(surf, true);
  f.rasters[want] = handle;
  return handle;
}

// Reads width * height * 4 bytes and copies them, so the caller keeps its buffer. Empty sizes or
// null pixels give an invalid handle without a log line. EndFrame leaves the texture alone; it
// lasts until Release or the end of the store.
TextureHandle TextureStore::Create(int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return {};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    Log::Error("render", "texture of ", width, "x", height, " could not be made: ", SDL_GetError());
    return {};
  }
  SDL_LockSurface(s);
  for (int y = 0; y < height; ++y) {
    // Surface rows may be padded, so they advance by pitch, while the source rows are packed
    // tightly.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    const uint8_t* src = rgba + static_cast<size_t>(y) * width * 4;
    // Packs each pixel as 0xAARRGGBB: the bytes 255, 0, 0, 128 become 0x80FF0000.
    for (int x = 0; x < width; ++x, src += 4)
      row[x] =
          (uint32_t(src[3]) << 24) | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | uint32_t(src[2]);
  }
  SDL_UnlockSurface(s);
  return impl_->Add(s, false);
}

// Made on first use and shared afterwards; if someone releases it, the next call builds a new one.
TextureHandle TextureStore::Disc() {
  if (Valid(impl_->disc)) return impl_->disc;
  constexpr int n = 64;
  // Everything starts at 255 and only alpha is written below, so the colour stays white under the
  // transparent edge and filtering does not darken it.
  std::vector<uint8_t> px(n * n * 4, 255);
  float c = n * 0.5f, r = n * 0.5f - 1.0f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      // Alpha falls from full to none across one pixel around the radius of 31: distance 30.5
      // gives 255, 31 gives 128 and 31.5 gives 0.
      px[(y * n + x) * 4 + 3] = static_cast<uint8_t>(std::lround(math::Clamp01(r - d + 0.5f) * 255.0f));
    }
  impl_->disc = Create(n, n, px.data());
  return impl_->disc;
}

// Takes over the wrapper and its surface, so `pixels` must not be used after the call. The surface
// is detached before the delete so that it lives on in the new entry.
TextureHandle TextureStore::Adopt(TexturePixels* pixels) {
  if (!pixels) return {};
  SDL_Surface* s = pixels->surface;
  pixels->surface = nullptr;
  delete pixels;
  return impl_->Add(s, false);
}

void TextureStore::Release(TextureHandle handle) { impl_->entries.erase(handle.id); }

bool TextureStore::Valid(TextureHandle handle) const {
  return handle.id != 0 && impl_->entries.count(handle.id) > 0;
}

Vec2 TextureStore::Size(TextureHandle handle) const {
  auto it = impl_->entries.find(handle.id);
  if (it == impl_->entries.end()) return {};
  SDL_Surface* s = it->second.pixels->surface;
  return {static_cast<float>(s->w), static_cast<float>(s->h)};
}

uint32_t TextureStore::Version(TextureHandle handle) const {
  auto it = impl_->entries.find(handle.id);
  return it == impl_->entries.end() ? 0 : it->second.version;
}

// Counts as a use and so postpones eviction, even though the method is const. The pointer is good
// only until Release or EndFrame erases the entry.
TexturePixels* TextureStore::Pixels(TextureHandle handle) const {
  auto it = impl_->entries.find(handle.id);
  if (it == impl_->entries.end()) return nullptr;
  it->second.lastUsed = impl_->frame;
  return it->second.pixels.get();
}

void TextureStore::EndFrame(int frames) {
  ++impl_->frame;
  for (auto it = impl_->entries.begin(); it != impl_->entries.end();) {
    // With `frames` at 600, a sprite stamped at frame 10 survives frame 610 and goes at 611.
    // Textures from Create, Disc and Adopt are not marked as sprites and stay.
    if (it->second.sprite && impl_->frame - it->second.lastUsed > frames)
      it = impl_->entries.erase(it);
    else
      ++it;
  }
  // Forget raster handles that were evicted; the file data stays for the next request.
  for (auto& [path, f] : impl_->files)
    for (auto r = f.rasters.begin(); r != f.rasters.end();) {
      if (!Valid(r->second))
        r = f.rasters.erase(r);
      else
        ++r;
    }
}

size_t TextureStore::textureCount() const { return impl_->entries.size(); }

}  // namespace ink
