// The render components as scene files write them: every field, enum names and nested clips load
// through the template reader and the loaded copy draws and animates.
#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/render/animation_player.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_effect.h"
#include "scene_fixture.h"

using namespace ink;
using ink::testing::RenderScene;
using ink::testing::SpriteFolder;

namespace {

// Loads one JSON template that combines the render components, instantiates it into the fixture's
// scene and checks both the loaded fields and the resulting picture. The text deliberately mixes
// accepted spellings: positions with two or three numbers, and colours as hex strings or as arrays
// of three or four numbers. Parsed values are compared first, then frames are drawn to see the
// burst, the line and the animation work. Later checks depend on the number of frames already
// drawn.
const char* kBombTemplate = R"({
  "format": 1,
  "root": {
    "name": "Bomb", "position": [0, 5],
    "components": [
      {"type": "SpriteRenderer", "shape": "Circle", "size": [2, 2], "color": "#202020",
       "sortingLayer": 1, "sortingOrder": 3, "outlineWidth": 0.1, "outlineColor": [1, 0, 0]},
      {"type": "AnimationPlayer", "clip": "blast", "speed": 0, "clips": [
        {"name": "blast", "loop": false, "tracks": [
          {"path": "", "property": "Scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [3, 3, 1]}]},
          {"path": "fuse", "property": "Color", "keys": [{"time": 0, "color": [1, 1, 0]}, {"time": 0.5, "color": [1, 0, 0, 0]}]}
        ]}
      ]}
    ],
    "children": [
      {"name": "fuse", "position": [0.8, 0.8],
       "components": [
         {"type": "SpriteRenderer", "shape": "Polygon", "points": [[0, 0], [0.3, 0], [0.15, 0.4]]},
         {"type": "ParticleEffect", "shape": "Square", "bursts": [{"time": 0, "count": 12}], "emissionRate": 0,
          "gravity": [0, -2], "startColor": "#FFCC00", "additive": true, "seed": 5}
       ]},
      {"name": "trail", "components": [
         {"type": "LineRenderer", "positions": [[-3, -2], [0, -3, 0], [3, -2]], "useWorldSpace": false,
          "startWidth": 0.2, "endWidth": 0.6, "numCornerVertices": 4, "numCapVertices": 2,
          "startColor": [0, 0, 1], "endColor": [0, 1, 0]}
       ]}
    ]
  }
})";

class TemplateFields : public RenderScene {};

TEST_F(TemplateFields, RenderComponentsLoadFromAScenefileAndWork) {
  // Declared before `assets`, so the folder is removed only after the object that reads from it is
  // gone.
  SpriteFolder folder;  // a scratch assets folder
  folder.Write("Bomb.json", kBombTemplate);
  Assets assets(folder.path());
  LoadResult t = assets.LoadTemplate("Bomb");
  // The template is dereferenced below, so a failed load has to stop the test here; the first load
  // error is printed as the reason.
  ASSERT_TRUE(t) << (t.errors.empty() ? "" : t.errors.front());
  GameObject* bomb = Instantiate(*t, scene);
  ASSERT_NE(bomb, nullptr);

  auto* sprite = bomb->GetComponent<SpriteRenderer>();
  EXPECT_EQ(sprite->shape, SpriteShape::Circle);
  EXPECT_EQ(sprite->sortingLayer, 1);
  EXPECT_EQ(sprite->sortingOrder, 3);
  auto* fuseSprite = bomb->FindChild("fuse")->GetComponent<SpriteRenderer>();
  EXPECT_EQ(fuseSprite->shape, SpriteShape::Polygon);
  ASSERT_EQ(fuseSprite->points.size(), 3u);
  auto* fx = bomb->FindChild("fuse")->GetComponent<ParticleEffect>();
  // The key `shape` also appears on the sprite renderers, but its names are looked up in the enum
  // of the component they belong to.
  EXPECT_EQ(fx->shape, ParticleShape::Square);
  ASSERT_EQ(fx->bursts.size(), 1u);
  EXPECT_EQ(fx->bursts[0].count, 12);
  EXPECT_TRUE(fx->additive);
  auto* line = bomb->FindChild("trail")->GetComponent<LineRenderer>();
  EXPECT_FALSE(line->useWorldSpace);
  EXPECT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->numCapVertices, 2);
  auto* anim = bomb->GetComponent<AnimationPlayer>();
  // The clip count is asserted because the checks below index into the list.
  ASSERT_EQ(anim->clips.size(), 1u);
  EXPECT_EQ(anim->clips[0].tracks[0].property, AnimatedProperty::Scale);
  EXPECT_EQ(anim->clips[0].tracks[1].property, AnimatedProperty::Color);

  Draw();
  // The emission rate is 0 in the template, so the count is exactly the burst.
  EXPECT_EQ(fx->particleCount(), 12) << "the burst went off on the first frame";
  // The hex digits 20 are 32 in decimal, for each channel.
  EXPECT_TRUE(Near(At({0, 5}), {32, 32, 32}));
  // The bomb stands at y = 5 and the line's middle point at local y = -3, which gives world y = 2.
  // That point is halfway along the length, so its colour is half blue and half green: (0, 128,
  // 128).
  EXPECT_TRUE(Near(At({0, 2}), {0, 128, 128}, 40)) << "the local-space line hangs below the bomb";
  // The explosion waits at speed 0, then plays when the bomb sets the speed to 1.
  for (int i = 0; i < 30; ++i) Draw();
  // Half a second of frames has passed, as long as the whole clip, yet the scale is still that of
  // the first key.
  EXPECT_EQ(bomb->transform().localScale().x, 1);
  anim->speed = 1;
  // 30 frames of 1/60 s add up to 0.5 s, the time of the last keys. The clip does not loop, so it
  // ends there and holds scale 3 and the fuse's alpha of 0.
  for (int i = 0; i < 30; ++i) Draw();
  EXPECT_TRUE(anim->finished());
  EXPECT_FLOAT_EQ(bomb->transform().localScale().x, 3);
  EXPECT_FLOAT_EQ(fuseSprite->color.a, 0);
}

}  // namespace
