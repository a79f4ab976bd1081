// The strokes the level checker draws besides the hint: the lazy strokes a player draws without
// reading the level, the variations of the hint that measure how forgiving it is, and seeded
// random strokes. Pure geometry, apart from measuring where the protected characters stand.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/layers.h"

namespace ink {

class Scene;

struct NamedStroke {
  std::string name;
  // Lazy strokes only: drawn from where the protected characters stand (a box around them, a
  // bar on the head) rather than across the screen whatever the level holds.
  bool characterRelative = false;
  std::vector<Vec2> points;
};

// The vertical band of the screen a puzzle lives in: below the caption and countdown, above the
// in-game panel's controls (world units, portrait camera).
constexpr float kPuzzleBandTop = 4.0f;
constexpr float kPuzzleBandBottom = -5.5f;
// World units between successive points of a generated stroke: one point per frame, as a finger.
constexpr float kBatteryPointSpacing = 0.15f;
// A level passes when no level-ignoring lazy stroke wins and at most this many of the
// character-relative ones do.
constexpr int kCharacterStrokesAllowed = 2;
constexpr int kRandomStrokes = 40;

// The box around every collider on a layer of `characters` in the scene's physics world, held
// bodies included. False when there is none.
bool CharacterBox(Scene& scene, LayerMask characters, Vec2& min, Vec2& max);

// The lazy strokes for a screen showing [viewMin, viewMax]: first the level-ignoring ones, then,
// when `haveCharacters`, the ones drawn around the box [charMin, charMax].
std::vector<NamedStroke> LazyStrokes(Vec2 viewMin, Vec2 viewMax, bool haveCharacters, Vec2 charMin,
                                     Vec2 charMax);

// Sixteen variations of a hint: shifted 0.3, 0.6 and 1.2 units left, right, up and down, scaled
// by 0.7 and 1.3 and turned by +15 and -15 degrees about the centre of its box.
std::vector<NamedStroke> HintVariations(const std::vector<Vec2>& hint);

// `kRandomStrokes` strokes, the same for the same level: polylines through two to four points
// picked in the puzzle band of the screen [viewMin.x, viewMax.x].
std::vector<NamedStroke> RandomStrokes(int level, Vec2 viewMin, Vec2 viewMax);

// Points every `kBatteryPointSpacing` along the polyline through `corners`, ends included.
std::vector<Vec2> SamplePolyline(const std::vector<Vec2>& corners);

}  // namespace ink
