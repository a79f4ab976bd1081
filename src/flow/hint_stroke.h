// The solution stroke of a level, read from its hint template: the path its hand traces, sampled
// as a finger following the hand would draw it. The tools draw this stroke for `--stroke hint`.
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ink {

// "Hint/HintLevel<level>".
std::string HintPath(int level);

// Fills `points` (world units, drawing order) from the first HandPath of "Hint/HintLevel<level>"
// in Assets::Main(). False, with `points` empty, when the template is missing (logged as info),
// broken, or holds no hand path of two or more points (logged as errors).
bool LoadHintStroke(int level, std::vector<Vec2>& points);

}  // namespace ink
