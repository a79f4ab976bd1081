// The demo scene: the camera fitted to 11.25 world units across, props from assets/sprites, and
// a pointer-drawn line with round joins.
#include "app/window/demo_scene.h"

#include <string>

#include "platform/input/input.h"
#include "platform/render/animation_player.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"

namespace ink {

namespace {

// Keeps the visible width at 11.25 units whatever the window's shape.
class DemoCameraFit final : public Component {
  INK_COMPONENT(DemoCameraFit)
 public:
  void LateUpdate() override {
    // The orthographic size is half the visible height, so the width is 2 * size * aspect = 2 *
    // 5.625 = 11.25 whatever the aspect. At 540x960 the aspect is 0.5625 and the size 10; a square
    // window gets 5.625. Setting it every frame lets a resized window keep the width.
    if (auto* cam = gameObject()->GetComponent<Camera>())
      cam->orthographicSize = 0.5625f / cam->aspect() * 10.0f;
  }
};

// Turns pointer strokes into lines: a new line per press, a point every 0.1 units.
class DemoDrawer final : public Component {
  INK_COMPONENT(DemoDrawer)
 public:
  void Update() override {
    Input* input = scene().GetSystem<Input>();
    RenderSystem* rs = scene().GetSystem<RenderSystem>();
    Camera* cam = rs ? rs->activeCamera(scene()) : nullptr;
    if (!input || !cam) return;
    Vec2 p = cam->ScreenToWorld(input->pointerPosition());
    // A press replaces the reference to the current line, while earlier lines stay in the scene as
    // children of the drawer.
    if (input->GetPointerDown()) {
      GameObject* o = scene().CreateObject("line " + std::to_string(++count_), gameObject());
      line_.Reset(o->AddComponent<LineRenderer>());
      line_->startWidth = line_->endWidth = 0.25f;
      line_->startColor = {0.11f, 0.14f, 0.2f, 1};
      line_->endColor = {0.2f, 0.35f, 0.85f, 1};
      line_->sortingOrder = 10;
      // The count grows before the position is written, so that the index exists. The same order
      // holds for each later point.
      line_->SetPositionCount(1);
      line_->SetPosition(0, Vec3(p));
    } else if (input->GetPointer() && line_) {
      Vec3 lastPoint = line_->GetPosition(line_->positionCount() - 1);
      // The distance is measured from the last stored point, not from last frame's pointer, so
      // slow movement adds up: at 0.04 units a frame, the third frame reaches 0.12 and stores a
      // point. A fast move stores one point per frame, however long the segment.
      if (Vec2::Distance(lastPoint.xy(), p) >= 0.1f) {
        line_->SetPositionCount(line_->positionCount() + 1);
        line_->SetPosition(line_->positionCount() - 1, Vec3(p));
      }
    }
    // Letting go of the reference ends the stroke but keeps the line object. This comes after the
    // press branch, so a press and release seen in the same frame still leave a one-point line.
    if (input->GetPointerUp()) line_.Reset();
  }

 private:
  Ref<LineRenderer> line_;
  int count_ = 0;
};

// Returns the renderer so that the caller can reach the new object, as the bomb does to parent its
// spark and the saw to add its animation.
SpriteRenderer* AddSprite(Scene& scene, const char* name, const char* path, Vec2 at, float width,
                          int order = 0) {
  GameObject* o = scene.CreateObject(name);
  o->transform().SetLocalPosition(Vec3(at));
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = path;
  r->size = {width, 0};  // height from the picture's aspect
  r->sortingOrder = order;
  return r;
}

}  // namespace

void BuildDemoScene(Scene& scene) {
  scene.GetOrAddSystem<RenderSystem>();
  scene.GetOrAddSystem<Input>();

  GameObject* camObj = scene.CreateObject("Main Camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = {0.93f, 0.95f, 0.97f, 1};
  camObj->AddComponent<DemoCameraFit>();

  // As wide as the camera's fitted view, so the ground reaches both side edges.
  AddSprite(scene, "ground", "props/ground.svg", {0, -8.5f}, 11.25f);
  AddSprite(scene, "crate", "props/crate.svg", {-3.2f, -5.6f}, 1.8f);
  AddSprite(scene, "figure", "character/stick_figure.svg", {2.8f, -5.0f}, 1.4f, 1);
  SpriteRenderer* bomb = AddSprite(scene, "bomb", "props/bomb.svg", {-0.5f, 3.0f}, 1.6f, 2);

  // The fuse spark sits at the bomb's fuse tip.
  GameObject* spark = scene.CreateObject("spark", bomb->gameObject());
  // Relative to the bomb at (-0.5, 3.0), which puts the spark at (0.02, 3.62) in the world. The
  // bomb's width is set on its renderer and not as a transform scale, so changing that width means
  // adjusting this offset by hand.
  spark->transform().SetLocalPosition({0.52f, 0.62f, 0});
  auto* fx = spark->AddComponent<ParticleEffect>();
  fx->emissionRate = 60;
  fx->lifetime = 0.35f;
  fx->lifetimeVariation = 0.5f;
  fx->speed = 1.6f;
  fx->speedVariation = 0.6f;
  fx->spread = 360;
  fx->gravity = {0, -3};
  fx->startSize = 0.12f;
  fx->endSize = 0.02f;
  fx->startColor = {1, 0.85f, 0.3f, 1};
  fx->endColor = {1, 0.3f, 0.05f, 0};
  fx->sortingOrder = 3;

  // A saw spinning through an animation clip.
  SpriteRenderer* saw = AddSprite(scene, "saw", "props/saw.svg", {3.0f, 5.5f}, 2.2f);
  auto* anim = saw->gameObject()->AddComponent<AnimationPlayer>();
  AnimationClip spin;
  spin.name = "spin";
  AnimationTrack turn;
  turn.property = AnimatedProperty::EulerAngles;
  // A full turn in 1.5 seconds, ending in the pose it began with. The negative angle turns it
  // clockwise.
  turn.keys = {{0, {0, 0, 0}}, {1.5f, {0, 0, -360}}};
  // The track is copied here and the clip below, so the keys must be filled in before this line
  // and the clip completed before it joins the player. Play looks the clip up by name and
  // therefore comes last.
  spin.tracks.push_back(turn);
  anim->clips.push_back(spin);
  anim->Play("spin");

  // A shape or two, and a line, so the picture shows every kind of renderer.
  GameObject* ball = scene.CreateObject("ball");
  ball->transform().SetLocalPosition({-3.5f, 6.0f, 0});
  auto* ballR = ball->AddComponent<SpriteRenderer>();
  ballR->shape = SpriteShape::Circle;
  // A plain shape has no picture to take its height from, so both sides are given.
  ballR->size = {1.2f, 1.2f};
  ballR->color = {0.95f, 0.55f, 0.1f, 1};
  ballR->outlineWidth = 0.06f;
  ballR->outlineColor = {0.35f, 0.18f, 0.02f, 1};

  GameObject* sample = scene.CreateObject("sample line");
  auto* lr = sample->AddComponent<LineRenderer>();
  lr->positions = {
      {-4.2f, -1.5f, 0}, {-2.0f, -0.6f, 0}, {0.0f, -2.0f, 0}, {2.5f, -1.0f, 0}, {4.2f, -1.8f, 0}};
  lr->startWidth = lr->endWidth = 0.25f;
  lr->startColor = {0.11f, 0.14f, 0.2f, 1};
  lr->endColor = {0.2f, 0.35f, 0.85f, 1};

  GameObject* drawer = scene.CreateObject("drawer");
  drawer->AddComponent<DemoDrawer>();

  RenderSystem& rs = scene.GetOrAddSystem<RenderSystem>();
  rs.AddOverlay([](DrawList& list, const RenderFrame& f) {
    TextStyle st;
    // Scales with the frame width to keep the caption's share of the picture: 30 pixels at 540
    // wide, 60 at 1080.
    st.pixelSize = 30.0f * static_cast<float>(f.width) / 540.0f;
    st.color = {0.11f, 0.14f, 0.2f, 1};
    st.align = TextAlign::Center;
    st.bold = true;
    f.text.Draw(list, "Draw a line", Vec2{f.width * 0.5f, f.height * 0.04f}, st);
  });
}

int RunDemoWindow(const GameWindowOptions& options) {
  Scene scene;
  BuildDemoScene(scene);
  return RunGameWindow(scene, options);
}

}  // namespace ink
