// Fixed attempts on frozen copies of four levels (an aimed shot, a bomber, a runaway car, a
// volley) end in body poses whose hash is recorded here. Two runs in one process agreeing (the determinism
// test) does not show that the next build plays a recording the same; these recorded figures do.
//
// A changed hash means that this build plays these attempts differently from the one that
// recorded them (the physics layer, a prop script, the engine's step or Box2D changed), so a
// replay recorded by an earlier build may end otherwise. When the change is meant, write the new
// figure printed by the failure into the table and say in the commit that old recordings may
// play differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/headless.h"
#include "flow/hint_stroke.h"
#include "platform/assets/assets.h"
#include "platform/physics/body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/temp_dir.h"

namespace ink::testing {
namespace {

namespace fs = std::filesystem;

// The game's assets with Level/ and Hint/ taken from the frozen fixtures, so that redesigning a
// shipped level does not move these figures.
class FrozenLevels {
 public:
  FrozenLevels() {
    const fs::path real = INK_ASSETS_DIR;
    const fs::path frozen = INK_TEST_FIXTURES "/recorded_attempts";
    const fs::path root = dir_.path() / "assets";
    fs::create_directories(root);
    for (const auto& entry : fs::directory_iterator(real)) {
      const std::string name = entry.path().filename().string();
      const fs::path from = name == "Level" || name == "Hint" ? frozen / name : entry.path();
      fs::create_symlink(fs::absolute(from), root / name);
    }
    Assets::Main().SetRoot(root);
  }
  ~FrozenLevels() { Assets::Main().SetRoot(INK_ASSETS_DIR); }

 private:
  TempDir dir_;
};

uint64_t Mix(uint64_t h, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// Every body in the world at the verdict, by object path: position, angle and velocity bits.
uint64_t PosesHash(Scene& scene) {
  std::vector<std::pair<std::string, const Body*>> bodies;
  for (Body* b : scene.FindObjectsOfType<Body>())
    if (b->IsInWorld()) bodies.emplace_back(PathOf(*b->gameObject()), b);
  std::stable_sort(bodies.begin(), bodies.end(), [](auto& a, auto& b) { return a.first < b.first; });
  uint64_t h = 1469598103934665603ull;
  for (auto& [path, b] : bodies) {
    const float values[] = {b->position().x, b->position().y, b->rotation(), b->velocity().x,
                            b->velocity().y};
    h = Mix(h, path.data(), path.size());
    h = Mix(h, values, sizeof values);
  }
  return h;
}

TEST(RecordedAttempts, PlayAsTheyWereRecorded) {
  struct Case {
    int level;
    uint64_t seed;
    const char* result;
    uint64_t hash;
  };
  const Case cases[] = {
      {1, 1, "won", 0xc30ece158259f348ull},
      {27, 1, "won", 0x9c8606acdf9c0c0cull},
      {31, 3, "won", 0x12b52d4ac15eb44ull},
      {75, 1, "won", 0xc37f262cb6457973ull},  // a volley: every shot takes a random lift from the seed
      {75, 5, "won", 0x8c98c4be58689f1dull},
  };
  FrozenLevels frozen;
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
    CommonOptions common;
    common.seed = c.seed;
    TempDir data;
    std::string error;
    std::unique_ptr<Game> game = BootHeadless(common, data.str(), error);
    ASSERT_TRUE(game) << error;
    std::vector<Vec2> stroke;
    ASSERT_TRUE(LoadHintStroke(c.level, stroke));
    AttemptOutcome outcome = PlayOne(*game, c.level, stroke);
    EXPECT_EQ(AttemptResultText(outcome.report.result), std::string(c.result));
    const uint64_t hash = PosesHash(game->scene());
    EXPECT_EQ(hash, c.hash) << "record it as {" << c.level << ", " << c.seed << ", \"" << c.result << "\", 0x"
                            << std::hex << hash << "ull}";
  }
}

}  // namespace
}  // namespace ink::testing
