// Stroke files and recordings from outside: every broken file is one line naming the file and
// what is wrong, never an exception; good files read back what was written.
#include "platform/assets/stroke_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace ink {
namespace {

// Feeds broken files to ReadStrokeFile and ReadRecording and checks one good recording round trip.
// Each table row becomes a file or folder in a fresh TempDir through Write. The reader must return
// false, and its error must hold the path and the row's text without a newline. Both suites share
// BadFile, and a lambda beside each table turns the row's file name into the test name.
struct BadFile {
  const char* name;
  const char* text;  // nullptr: the path is a folder
  const char* says;  // part of the error
};

// Returns the path for both kinds of row, as the tests pass it to the reader and then look for it
// in the error.
std::string Write(const ink::testing::TempDir& dir, const BadFile& k) {
  if (k.text) return dir.Write(k.name, k.text);
  std::filesystem::create_directory(dir / k.name);
  return dir / k.name;
}

// Points(2) gives [[0.000000,0],[0.100000,0]], since std::to_string prints six decimals; n = 0
// gives [].
std::string Points(size_t n) {
  std::string s = "[";
  for (size_t i = 0; i < n; ++i) s += (i ? ",[" : "[") + std::to_string(i * 0.1) + ",0]";
  return s + "]";
}

class BadStrokeFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadStrokeFile, IsRefusedWithOneLine) {
  ink::testing::TempDir dir;
  std::string path = Write(dir, GetParam());
  std::vector<Vec2> points;
  std::string error;
  EXPECT_FALSE(ReadStrokeFile(path, points, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// One point over the limit. It lives at namespace scope because its row keeps just the c_str()
// pointer, which must stay valid while the tests run.
const std::string kTooLong = Points(kMaxLinePoints + 1);

// 1e400 is too large even for a double, so parsing fails, while 1e39 parses but is past the
// largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Table, BadStrokeFile,
    ::testing::Values(
        BadFile{"folder", nullptr, "folder"}, BadFile{"huge.json", "[[1e400, 0], [1, 1]]", "not JSON"},
        BadFile{"huge2.json", "[[3e38, 0], [1e39, 1]]", "not a finite number"},
        BadFile{"empty.json", "", "not JSON"}, BadFile{"text.json", "[[0, 0], [1, \"a\"]]", "/1"},
        BadFile{"object.json", "{\"stroke\": []}", "\"points\""},
        BadFile{"deep.json", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", "/0"},
        BadFile{"long.json", kTooLong.c_str(), "at most 400"}),
    [](const auto& info) {
      // gtest wants unique names of letters and digits: huge.json becomes huge, and folder, having
      // no dot, stays whole.
      std::string n = info.param.name;
      return n.substr(0, n.find('.'));
    });

// A separate fixture, because gtest runs each table of a suite through all its TEST_Ps.
class BadRecording : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadRecording, IsRefusedWithOneLine) {
  ink::testing::TempDir dir;
  std::string path = Write(dir, GetParam());
  AttemptRecording recording;
  std::string error;
  EXPECT_FALSE(ReadRecording(path, recording, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadRecording,
    ::testing::Values(
        BadFile{"folder", nullptr, "folder"},
        BadFile{"formatString.json", R"({"format": "1", "level": 1, "seed": 1, "stroke": []})", "format 1"},
        BadFile{"formatNull.json", R"({"format": null, "level": 1, "seed": 1, "stroke": []})", "format 1"},
        BadFile{"formatFloat.json", R"({"format": 1.5, "level": 1, "seed": 1, "stroke": []})", "format 1"},
        BadFile{"level.json", R"({"format": 1, "level": 18446744073709551615, "seed": 1, "stroke": []})",
                "/level"},
        BadFile{"seed.json", R"({"format": 1, "level": 1, "seed": -1, "stroke": []})", "/seed"},
        BadFile{"strokeHuge.json", R"({"format": 1, "level": 1, "seed": 1, "stroke": [[1e400, 0]]})",
                "not JSON"},
        BadFile{"strokeMissing.json", R"({"format": 1, "level": 1, "seed": 1})", "/stroke"}),
    [](const auto& info) {
      std::string n = info.param.name;
      return n.substr(0, n.find('.'));
    });

TEST(Recording, ReadsBackWhatWasWritten) {
  ink::testing::TempDir dir;
  std::string path = dir / "r.json";
  // The seed is 2^64 - 1, which a trip through a double or a signed integer would change.
  AttemptRecording out{7, 18446744073709551615ull, {{1.5f, -2}, {3, 4.25f}}};
  std::string error;
  ASSERT_TRUE(WriteRecording(path, out, error)) << error;
  AttemptRecording in;
  ASSERT_TRUE(ReadRecording(path, in, error)) << error;
  EXPECT_EQ(in.level, 7);
  EXPECT_EQ(in.seed, out.seed);
  ASSERT_EQ(in.stroke.size(), 2u);
  EXPECT_EQ(in.stroke[1].y, 4.25f);
}

}  // namespace
}  // namespace ink
