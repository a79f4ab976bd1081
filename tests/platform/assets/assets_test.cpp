// Resource paths: which are accepted, where they lead, and the project's layer names.
#include "platform/assets/assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/data_root.h"
#include "support/temp_dir.h"

using namespace ink;

namespace {

namespace fs = std::filesystem;

// Each path goes through both the static check and FileFor, which must agree: a refused path
// yields no file at all.
TEST(AssetsTest, ResourcePathsStayInsideTheRoot) {
  struct Row {
    const char* path;
    bool valid;
  };
  // Accepted paths are made of letters, digits, '_' and '-', with single slashes between non-empty
  // parts. Refusing every dot covers both "../" and a given extension, and "%2e" fails on its
  // percent sign without being decoded.
  const Row rows[] = {
      {"Level/Level12", true},
      {"Hint/HintLevel4", true},
      {"prefabs/Stick-Man_2", true},
      {"a", true},
      {"", false},
      {"/Level/Level1", false},
      {"Level/", false},
      {"Level//Level1", false},
      {"../Level1", false},
      {"Level/../../x", false},
      {"Level/Level1.json", false},
      {"Level\\Level1", false},
      {"Level/Level 1", false},
      {"C:/Level1", false},
      {"Level/Lévél", false},
      {"~/x", false},
      {"Level/Level1\n", false},
      {"%2e%2e/x", false},
  };
  // The test never creates this folder, since the answers depend on the form of the path and not
  // on what is on disk.
  Assets assets("/srv/game/assets");
  for (const Row& r : rows) {
    EXPECT_EQ(Assets::IsValidPath(r.path), r.valid) << r.path;
    EXPECT_EQ(assets.FileFor(r.path).has_value(), r.valid) << r.path;
  }
  // The length limit is inclusive: 256 characters pass and 257 fail.
  EXPECT_EQ(Assets::IsValidPath(std::string(256, 'a')), true);
  EXPECT_EQ(Assets::IsValidPath(std::string(257, 'a')), false);
  // FileFor adds the ".json" itself. generic_string gives forward slashes on every platform, so
  // the text can be compared.
  EXPECT_EQ(assets.FileFor("Level/Level12")->generic_string(), "/srv/game/assets/Level/Level12.json");
}

TEST(AssetsTest, DefaultRootIsTheAssetsFolderFoundBesideTheExecutable) {
  // The build folder links the repo's assets in; the test programs sit one level below it.
  EXPECT_EQ(Assets().root(), AssetsDir());
  EXPECT_EQ(Assets::Main().root(), AssetsDir());
  // equivalent asks whether both paths lead to the same file, which holds through a link where
  // comparing the path text would not.
  EXPECT_TRUE(fs::equivalent(AssetsDir() / "project.json", fs::path(INK_ASSETS_DIR) / "project.json"));
}

// The search for the data root from an executable's place: the build tree, one of its sub-folders,
// an installed copy under share/, and nothing at all.
TEST(DataRootTest, FoundFromTheExecutablesPlace) {
  ink::testing::TempDir scratch;
  const fs::path top = scratch.path();
  // Makes a folder look like a data root: an assets folder with a project.json in it.
  auto makeRoot = [](const fs::path& root) {
    fs::create_directories(root / "assets");
    std::ofstream(root / "assets" / "project.json") << "{}";
  };
  makeRoot(top / "build");
  // This folder gets no assets of its own, so the search from build/tests must climb one level.
  // The executables named below are never created.
  fs::create_directories(top / "build" / "tests");
  makeRoot(top / "usr" / "share" / "inkshield");
  fs::create_directories(top / "usr" / "bin");
  fs::create_directories(top / "elsewhere" / "bin");
  struct Case {
    fs::path exe;
    fs::path root;
  };
  // From usr/bin the search reaches usr/share/inkshield. With no root near the executable, or with
  // an empty path, the answer is the current directory.
  const Case cases[] = {
      {top / "build" / "inkshield", top / "build"},
      {top / "build" / "tests" / "test_flow", top / "build"},
      {top / "usr" / "bin" / "inkshield", top / "usr" / "share" / "inkshield"},
      {top / "elsewhere" / "bin" / "inkshield", fs::current_path()},
      {fs::path(), fs::current_path()},
  };
  for (const auto& c : cases) EXPECT_EQ(FindDataRoot(c.exe), c.root) << c.exe;
}

// A layer's number is its position in the file's list, while LayerNames leaves out the unnamed
// positions. "Player" is thus layer 9 but stands seventh in the names.
TEST(AssetsTest, LayerNamesComeFromTheProjectFile) {
  Assets assets(INK_TEST_FIXTURES "/templates");
  EXPECT_EQ(assets.LayerByName("Default"), 0);
  EXPECT_EQ(assets.LayerByName("Ignore Raycast"), 2);
  EXPECT_EQ(assets.LayerByName("Player"), 9);
  EXPECT_EQ(assets.LayerByName("Nothing"), std::nullopt);
  EXPECT_EQ(assets.LayerNames(), (std::vector<std::string>{"Default", "TransparentFX", "Ignore Raycast",
                                                           "Water", "UI", "Line", "Player"}));

  // Moving the root forgets them; a folder without the file knows only layer 0.
  assets.SetRoot(fs::temp_directory_path() / "ink_no_such_assets");
  // This same object answered 9 above, so names kept from the old root would show here.
  EXPECT_EQ(assets.LayerByName("Player"), std::nullopt);
  EXPECT_EQ(assets.LayerNames(), (std::vector<std::string>{"Default"}));
}

TEST(AssetsTest, LayerEntriesThatNameNothingAreSkipped) {
  ink::testing::TempDir scratch;
  const std::string dir = scratch.str();
  // Positions 0 to 4 are an empty name, a number, "Line" twice and null. The loop fills 5 to 39,
  // with "Top" at 31 and "Beyond" at 35. The bracket stays open until the file is written.
  std::string layers = R"(["", 5, "Line", "Line", null)";
  for (int i = 5; i < 40; ++i) layers += i == 31 ? R"(, "Top")" : i == 35 ? R"(, "Beyond")" : R"(, "")";
  std::ofstream(fs::path(dir) / "project.json") << R"({"gravity": [0, -9.81], "layers": )" << layers << "]}";
  Assets assets{fs::path(dir)};
  // Layer 0 is "Default" even though the file gives it an empty name.
  EXPECT_EQ(assets.LayerNames(), (std::vector<std::string>{"Default", "Line", "Top"}));
  EXPECT_EQ(assets.LayerByName("Line"), 2);  // the first of a repeated name
  EXPECT_EQ(assets.LayerByName("Top"), 31);
  EXPECT_EQ(assets.LayerByName("Beyond"), std::nullopt);  // past the 32 layers
}

}  // namespace
