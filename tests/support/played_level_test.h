// The base of the level script tests: the whole play set-up (physics, line drawer, flow controller,
// recording screens and sound) on one folder of fixture levels under tests/fixtures, with layouts
// whose root script ("@Level") and fields ("@Fields") each test case chooses.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "flow/flow_test_support.h"
#include "flow/level.h"

namespace ink::testing {

inline constexpr float kStep = 0.02f;  // the project's physics step

class PlayedLevelTest : public ::testing::Test {
 protected:
  // `folder`: below tests/fixtures, holding Level/ and layouts/.
  explicit PlayedLevelTest(const std::string& folder)
      : folder_(std::string(INK_TEST_FIXTURES "/") + folder), assets(folder_ + "/Level") {}

  Level* level() const { return world.flow->level.get(); }

  // Loads level n and runs its first frame (the level's and the figures' first-frame hooks).
  void Load(int n) {
    world.data->SetLevel(n);
    world.flow->LoadLevel();
    ASSERT_NE(level(), nullptr) << "no level " << n;
    world.Frames(1);
    ASSERT_TRUE(level()->started());
  }
  // Writes level n from a layout of the folder's layouts/ and loads it. "@Level" becomes the class
  // name; "@Fields" the script's own fields, written as `, "Name": value` pairs.
  void LoadLayout(int n, const std::string& layout, const std::string& fields = "") {
    std::ifstream in(folder_ + "/layouts/" + layout + ".json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    ASSERT_FALSE(json.empty()) << layout;
    Replace(json, "@Fields", fields);
    Replace(json, "@Level", "Level" + std::to_string(n));
    assets.WriteLevel(n, json);
    Load(n);
  }

  static void Replace(std::string& s, const std::string& what, const std::string& with) {
    for (size_t at; (at = s.find(what)) != std::string::npos;) s.replace(at, what.size(), with);
  }

 private:
  std::string folder_;

 protected:
  FixtureAssets assets;
  PlayWorld world{200};
};

}  // namespace ink::testing
