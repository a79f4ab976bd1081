// assets/project.json: values read from small files in a temp folder, each broken entry logged
// with the file and JSON path while keeping its default, and the settings reaching the world.
#include "platform/project/project_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_scene.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// Feeds small JSON texts to ProjectSettings::Load and checks the resulting settings, the return
// value and the log, then checks that settings reach a physics scene. Each table row is a
// SettingsCase; the ProjectFile test writes its text to a file, loads it, runs the row's check on
// ProjectSettings::Get() and looks for the expected errors. A false result does not mean that
// nothing was loaded: good entries beside bad ones still apply, and many rows check just that. The
// current settings are shared by the whole process, so both tests load the default file again when
// they finish.
struct SettingsCase {
  const char* name;
  const char* text;                 // nullptr: no file at all
  bool ok;                          // what Load returns
  std::vector<const char*> logged;  // a line with each (JSON path or reason) is logged
  std::function<void(const ProjectSettings&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SettingsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

// Serves as the check of the rows in which no entry of the file may take effect, whether the file
// is empty, broken or absent.
void Defaults(const ProjectSettings& s) {
  EXPECT_EQ(s.physics.gravity, (Vec2{0, -9.81f}));
  EXPECT_FLOAT_EQ(s.physics.fixedTimestep, 0.02f);
  EXPECT_EQ(s.physics.velocityIterations, 8);
  EXPECT_EQ(s.physics.positionIterations, 3);
  EXPECT_EQ(s.tags, std::vector<std::string>{"Untagged"});
  EXPECT_EQ(s.layers[0], "Default");
  for (int i = 1; i < ProjectSettings::kLayerCount; ++i) EXPECT_EQ(s.layers[size_t(i)], "") << i;
  // With no matrix every pair collides. ASSERT leaves at the first bad pair instead of reporting
  // each of them.
  for (int a = 0; a < ProjectSettings::kLayerCount; ++a)
    for (int b = 0; b < ProjectSettings::kLayerCount; ++b)
      ASSERT_TRUE(s.LayersCollide(a, b)) << a << " " << b;
}

class ProjectFile : public ::testing::TestWithParam<SettingsCase> {
 protected:
  // Puts the regular settings back so that a row's values do not leak into later tests.
  void TearDown() override { ProjectSettings::Load(ProjectSettings::DefaultPath()); }
  ink::testing::TempDir scratch_;
  // Refers into scratch_, so it must be declared after it: members are initialised in declaration
  // order.
  const fs::path& dir_ = scratch_.path();
};

TEST_P(ProjectFile, ReadsGoodValuesAndKeepsDefaultsForBadOnes) {
  const SettingsCase& c = GetParam();
  const std::string path = (dir_ / "project.json").string();
  // The stream is a temporary, closed at the end of this statement, so the text is on file before
  // Load reads it. For a null text nothing is created and the path does not exist.
  if (c.text) std::ofstream(path) << c.text;
  LogCapture log;
  EXPECT_EQ(ProjectSettings::Load(path), c.ok);
  const ProjectSettings& s = ProjectSettings::Get();
  c.check(s);
  // One error line has to hold both the file path and the expected text. The match is on
  // substrings, so "/layers" would also be found in "/layers/2". Further errors beyond those
  // listed do not fail a row.
  for (const char* what : c.logged) {
    bool found = false;
    for (const LogCapture::Line& l : log.lines())
      found |= l.level == LogLevel::Error && l.text.find(path) != std::string::npos &&
               l.text.find(what) != std::string::npos;
    EXPECT_TRUE(found) << "no error naming the file and \"" << what << "\"";
  }
  // A row that expects no errors demands complete silence, warnings included. The message after <<
  // is evaluated only on failure, so front() is not called on an empty list.
  if (c.logged.empty()) {
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  }
}

// Gives the index of the first layer with this name, or -1 if there is none. An empty name would
// find the first unnamed layer.
int Layer(const ProjectSettings& s, const std::string& name) {
  for (int i = 0; i < ProjectSettings::kLayerCount; ++i)
    if (s.layers[size_t(i)] == name) return i;
  return -1;
}

// Rows pair a file text with its outcome, and the row name becomes the test name, so names must be
// unique and made of letters, digits and underscores. Some numbers are chosen to slip through a
// careless conversion: 1e39 is beyond the range of float, and 4294967297 is 2^32 + 1, which would
// become a plausible 1 if cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectFile,
    ::testing::Values(
        SettingsCase{"good_file",
                     R"({"version": 1,
                         "physics": {"gravity": [0.5, -5], "fixedTimestep": 0.01, "velocityIterations": 6, "positionIterations": 2},
                         "tags": ["Untagged", "Respawn", "Finish"],
                         "layers": ["Default", "", "Line", "Ghost"],
                         "collisionMatrix": {"Ghost": ["Line"]}})",
                     true,
                     {},
                     [](const ProjectSettings& s) {
                       EXPECT_EQ(s.physics.gravity, (Vec2{0.5f, -5}));
                       EXPECT_FLOAT_EQ(s.physics.fixedTimestep, 0.01f);
                       EXPECT_EQ(s.physics.velocityIterations, 6);
                       EXPECT_EQ(s.physics.positionIterations, 2);
                       EXPECT_EQ(s.tags, (std::vector<std::string>{"Untagged", "Respawn", "Finish"}));
                       EXPECT_TRUE(s.HasTag("Finish"));
                       EXPECT_FALSE(s.HasTag("Player"));
                       // An empty name still takes up its slot, so Line is layer 2 and not 1.
                       EXPECT_EQ(s.layers[1], "");
                       EXPECT_EQ(s.layers[2], "Line");
                       EXPECT_EQ(s.layers[3], "Ghost");
                       // Two layers collide only if both allow it, and a layer without a matrix
                       // entry allows all. Ghost lists Line, and Line has no entry, so this pair
                       // collides in either order.
                       EXPECT_TRUE(s.LayersCollide(3, 2));
                       EXPECT_TRUE(s.LayersCollide(2, 3));
                       // Default has no entry and would allow Ghost, but Ghost does not list
                       // Default. It does not list itself either, so two Ghost objects pass
                       // through each other.
                       EXPECT_FALSE(s.LayersCollide(3, 0));
                       EXPECT_FALSE(s.LayersCollide(3, 3));
                       EXPECT_FALSE(s.LayersCollide(1, 3));  // an unnamed layer is a layer too
                       EXPECT_TRUE(s.LayersCollide(2, 0));
                       EXPECT_TRUE(s.LayersCollide(2, 2));
                     }},
        SettingsCase{"empty_object", "{}", true, {}, Defaults},
        SettingsCase{"missing_keys_fall_back",
                     R"({"physics": {"gravity": [0, -3]}, "layers": ["Default", "Line"]})",
                     true,
                     {},
                     [](const ProjectSettings& s) {
                       // Defaults are filled in key by key: the physics object is present, but the
                       // three values it leaves out keep theirs.
                       EXPECT_EQ(s.physics.gravity, (Vec2{0, -3}));
                       EXPECT_FLOAT_EQ(s.physics.fixedTimestep, 0.02f);
                       EXPECT_EQ(s.physics.velocityIterations, 8);
                       EXPECT_EQ(s.physics.positionIterations, 3);
                       EXPECT_EQ(s.tags, std::vector<std::string>{"Untagged"});
                       EXPECT_EQ(s.layers[1], "Line");
                       EXPECT_TRUE(s.LayersCollide(1, 0));
                     }},
        SettingsCase{
            "wrong_types",
            R"({"physics": {"gravity": "down", "fixedTimestep": "fast", "velocityIterations": 2.5, "positionIterations": true},
                         "tags": "Player", "layers": {"0": "Default"}, "collisionMatrix": ["Default"]})",
            false,
            {"/physics/gravity", "/physics/fixedTimestep", "/physics/velocityIterations",
             "/physics/positionIterations", "/tags", "/layers", "/collisionMatrix"},
            Defaults},
        SettingsCase{
            "out_of_range",
            R"({"physics": {"gravity": [0, 1e39], "fixedTimestep": 0, "velocityIterations": 4294967297, "positionIterations": 101}})",
            false,
            {"/physics/gravity", "/physics/fixedTimestep", "/physics/velocityIterations",
             "/physics/positionIterations"},
            Defaults},
        SettingsCase{"gravity_of_one_number",
                     R"({"physics": {"gravity": [1], "fixedTimestep": 1.5, "velocityIterations": 0}})",
                     false,
                     {"/physics/gravity", "/physics/fixedTimestep", "/physics/velocityIterations"},
                     Defaults},
        SettingsCase{
            "physics_not_an_object",
            R"({"physics": [0, -9.81], "tags": ["Respawn"]})",
            false,
            {"/physics"},
            [](const ProjectSettings& s) {
              // An array in place of the physics object costs that section alone. The tags are
              // still read, and Untagged comes first although the file does not list it.
              EXPECT_EQ(s.physics.gravity, (Vec2{0, -9.81f}));
              EXPECT_EQ(s.tags, (std::vector<std::string>{"Untagged", "Respawn"}));  // the rest still applies
            }},
        SettingsCase{"not_json", R"({"physics": {"gravity": [0, )", false, {"not valid JSON"}, Defaults},
        SettingsCase{"not_an_object", "[1, 2]", false, {"must be an object"}, Defaults},
        SettingsCase{"unknown_version",
                     R"({"version": 2, "physics": {"fixedTimestep": 0.01}})",
                     false,
                     {"/version"},
                     [](const ProjectSettings& s) { EXPECT_FLOAT_EQ(s.physics.fixedTimestep, 0.01f); }},
        SettingsCase{"bad_tags",
                     R"({"tags": ["Respawn", "", 3, "Respawn", "Finish"]})",
                     false,
                     {"/tags/1", "/tags/2", "/tags/3"},
                     [](const ProjectSettings& s) {
                       // Entries 1, 2 and 3 are rejected as empty, not a string and a repeat. The
                       // paths count positions in the file's array, while the accepted tags close
                       // up: Finish is entry 4 in the file and third in the result.
                       EXPECT_EQ(s.tags, (std::vector<std::string>{"Untagged", "Respawn", "Finish"}));
                     }},
        SettingsCase{"bad_layer_names",
                     R"({"layers": ["", "Line", 7, "Line", "Ghost"]})",
                     false,
                     {"/layers/2", "/layers/3"},
                     [](const ProjectSettings& s) {
                       // Layer 0 is Default even when the file leaves its name empty.
                       EXPECT_EQ(s.layers[0], "Default");
                       EXPECT_EQ(s.layers[1], "Line");
                       // Positions are layer numbers, so unlike tags a rejected name leaves its
                       // slot unnamed and nothing moves up: the number at 2 and the repeated Line
                       // at 3 become empty, and Ghost stays at 4.
                       EXPECT_EQ(s.layers[2], "");
                       EXPECT_EQ(s.layers[3], "");
                       EXPECT_EQ(s.layers[4], "Ghost");
                     }},
        SettingsCase{
            "more_than_32_layers",
            R"({"layers": ["Default", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12",
                                    "L13", "L14", "L15", "L16", "L17", "L18", "L19", "L20", "L21", "L22", "L23", "L24",
                                    "L25", "L26", "L27", "L28", "L29", "L30", "L31", "L32"]})",
            false,
            {"/layers"},
            [](const ProjectSettings& s) {
              // The file has 33 names for layers 0 to 31. The first 32 are kept and the last one
              // is dropped with an error.
              EXPECT_EQ(s.layers[31], "L31");
              EXPECT_EQ(Layer(s, "L32"), -1);
            }},
        SettingsCase{"matrix_with_bad_names",
                     R"({"layers": ["Default", "Line", "Ghost"],
                         "collisionMatrix": {"Nobody": [], "Ghost": ["Default", "Nobody", 5], "Line": "Ghost"}})",
                     false,
                     {"/collisionMatrix/Nobody", "/collisionMatrix/Ghost/1", "/collisionMatrix/Ghost/2",
                      "/collisionMatrix/Line"},
                     [](const ProjectSettings& s) {
                       // In Ghost's list, entry 1 names an unknown layer and entry 2 is not a
                       // string. The list still counts as given, so Ghost is limited to Default,
                       // the one entry that could be read.
                       EXPECT_TRUE(s.LayersCollide(2, 0));   // Ghost keeps its good entry
                       EXPECT_FALSE(s.LayersCollide(2, 1));  // and nothing else
                       EXPECT_FALSE(s.LayersCollide(2, 2));
                       // A string where a list belongs is treated as no entry at all, which allows
                       // everything, and not as an empty list, which would allow nothing.
                       EXPECT_TRUE(s.LayersCollide(1, 1));  // Line's broken entry is ignored: all
                       EXPECT_TRUE(s.LayersCollide(1, 0));
                     }},
        SettingsCase{"matrix_one_sided",
                     R"({"layers": ["Default", "Line", "Ghost"], "collisionMatrix": {"Line": ["Default"]}})",
                     true,
                     {},
                     [](const ProjectSettings& s) {
                       // Line's entry names Default alone, so Line also passes through itself.
                       // Ghost and Default have no entries and stay open to all, which leaves
                       // Line's side to decide.
                       EXPECT_FALSE(s.LayersCollide(1, 2));  // Ghost allows Line, Line does not allow Ghost
                       EXPECT_FALSE(s.LayersCollide(2, 1));
                       EXPECT_FALSE(s.LayersCollide(1, 1));
                       EXPECT_TRUE(s.LayersCollide(1, 0));
                       EXPECT_TRUE(s.LayersCollide(2, 2));
                     }},
        SettingsCase{"missing_file", nullptr, false, {"cannot open"}, Defaults}),
    [](const auto& info) { return std::string(info.param.name); });

// The loaded settings drive a new scene's world: its gravity, its fixed step and which layers
// pass through each other.
TEST(ProjectSettingsInTheWorld, GravityFixedStepAndMatrixApply) {
  ProjectSettings custom;
  custom.physics.gravity = {0, -4};
  custom.physics.fixedTimestep = 0.01f;
  custom.layers[1] = "Ghost";
  // A row of the matrix is a bit mask in which bit n stands for layer n. All bits are set first,
  // then the pair 0 and 1 is cleared from both sides: row 0 becomes 0xfffffffd and row 1 becomes
  // 0xfffffffe.
  custom.collisionMasks.fill(0xffffffffu);
  custom.collisionMasks[0] &= ~(1u << 1);
  custom.collisionMasks[1] &= ~1u;
  // Has to come before the scene is built, since the new scene is expected to have this gravity
  // and time step from the start.
  ProjectSettings::Set(custom);
  {
    test::PhysicsScene s;
    EXPECT_FLOAT_EQ(s.scene.time().fixedDeltaTime, 0.01f);
    EXPECT_EQ(s.world.gravity(), (Vec2{0, -4}));
    EXPECT_EQ(Layers::NameToLayer("Ghost"), 1);
    s.Floor(0);
    Body* solid = s.BodyWith<BoxCollider>("solid", {-2, 2});
    Body* ghost = s.BodyWith<BoxCollider>("ghost", {2, 2});
    // The floor stays on layer 0, so from here on the ghost and the floor are the cleared pair.
    // The change is made before the first step, while the box is still in the air.
    ghost->gameObject()->SetLayer(1);
    s.Step(1);
    // One step from rest adds gravity times the step: -4 * 0.01 = -0.04.
    EXPECT_NEAR(solid->velocity().y, -4 * 0.01f, 1e-4f);
    // The solid box needs about 0.87 seconds to fall the 1.5 units to its resting height, which
    // leaves over a second to settle. The ghost falls freely for about 8 units, from 2 to near -6,
    // well past the limit of -2.
    s.Step(200);  // two seconds
    EXPECT_NEAR(solid->position().y, 0.5f, 0.05f);
    EXPECT_LT(ghost->position().y, -2.0f);  // through the floor
  }
  // This test has no fixture to restore the settings, so it does so itself, after the scene above
  // has been destroyed.
  ProjectSettings::Load(ProjectSettings::DefaultPath());
}

}  // namespace
}  // namespace ink
