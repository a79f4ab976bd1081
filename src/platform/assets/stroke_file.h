// Stroke files and attempt recordings: the JSON the command-line tools read and write.
//   stroke file: [[x, y], ...] or {"points": [[x, y], ...]}   (world units, drawing order)
//   recording:   {"format": 1, "level": N, "seed": S, "stroke": [[x, y], ...]}
// A headless attempt is fully fixed by its level, seed and stroke (one point per frame on the
// virtual clock), so a recording of those three replays it exactly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ink {

// What one drawn line may cost: the drawer ends a stroke at this many points, and a stroke file
// or recording with more is refused. At the drawer's spacing it is about 32 world units of ink,
// three times the width of the view; a line's engine shapes grow with its points, and the cost
// of a step with them (bench_worst_step).
constexpr size_t kMaxLinePoints = 400;

// False with a one-line reason (file and what is wrong) in `error`.
bool ReadStrokeFile(const std::string& path, std::vector<Vec2>& points, std::string& error);

struct AttemptRecording {
  int level = 1;
  uint64_t seed = 1;
  std::vector<Vec2> stroke;
};
bool ReadRecording(const std::string& path, AttemptRecording& out, std::string& error);
bool WriteRecording(const std::string& path, const AttemptRecording& recording, std::string& error);

}  // namespace ink
