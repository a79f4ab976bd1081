// Shared set-up for the render tests: a scene with a render system, a camera of known scale and
// an offscreen target, plus pixel helpers.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"

namespace ink::testing {

// 200 x 400 pixels, orthographic size 10: 20 pixels per unit, world (0, 0) at pixel (100, 200).
class RenderScene : public ::testing::Test {
 protected:
  static constexpr int kW = 200, kH = 400;

  explicit RenderScene(std::string spritesRoot = TextureStore::DefaultSpritesRoot())
      : render(scene.AddSystem<RenderSystem>(std::move(spritesRoot))), target(kW, kH) {
    render.SetTarget(&target);
    GameObject* c = scene.CreateObject("camera");
    camera = c->AddComponent<Camera>();
    camera->orthographicSize = 10;
    camera->backgroundColor = {1, 1, 1, 1};
  }

  SpriteRenderer* Shape(const char* name, SpriteShape shape, Vec2 at, Vec2 size, Color color) {
    GameObject* o = scene.CreateObject(name);
    o->transform().SetLocalPosition(Vec3(at));
    auto* r = o->AddComponent<SpriteRenderer>();
    r->shape = shape;
    r->size = size;
    r->color = color;
    return r;
  }

  void Draw() { scene.Frame(1.0f / 60.0f); }

  Vec2 Px(Vec2 world) const { return camera->WorldToScreen(world); }
  Color8 At(Vec2 world) const {
    Vec2 p = Px(world);
    return target.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  static bool Near(Color8 a, Color8 b, int tol = 8) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }
  // Pixels in row `y` (or column `x`) whose colour is far from the background.
  int InkInRow(int y) const {
    int n = 0;
    for (int x = 0; x < kW; ++x) n += !Near(target.Pixel(x, y), {255, 255, 255}, 60);
    return n;
  }
  int InkInColumn(int x) const {
    int n = 0;
    for (int y = 0; y < kH; ++y) n += !Near(target.Pixel(x, y), {255, 255, 255}, 60);
    return n;
  }

  Scene scene;
  RenderSystem& render;
  OffscreenTarget target;
  Camera* camera = nullptr;
};

// A temporary sprites folder with files written by the test.
class SpriteFolder {
 public:
  SpriteFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("ink_sprites_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~SpriteFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  std::string path() const { return path_.string(); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

// 100 x 100: left half red, right half blue.
inline const char* kHalvesSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
    "<rect x='0' y='0' width='50' height='100' fill='#ff0000'/>"
    "<rect x='50' y='0' width='50' height='100' fill='#0000ff'/></svg>";

}  // namespace ink::testing
