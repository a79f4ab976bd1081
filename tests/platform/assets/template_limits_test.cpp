// Templates holding what the physics engine cannot take (huge or zero scales, far positions,
// degenerate collider sizes, too many bodies) are refused at load with the file and JSON pointer;
// values at the edges of the documented ranges still load.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

using namespace ink;

namespace {

std::string Doc(const std::string& root) { return "{\"format\": 1, \"root\": " + root + "}"; }

// A root whose child "Ground" has the given extra keys and a BoxCollider of the given size.
std::string Ground(const std::string& keys, const std::string& size = "[12, 8]") {
  return Doc(R"({"name": "Level", "children": [{"name": "Ground", )" + keys +
             R"(, "components": [{"type": "BoxCollider", "size": )" + size +
             R"(}], "children": [{"name": "Grass", "position": [-5, 3.6]}]}]})");
}

// A root with `n` children, each with a Body and a CircleCollider: 2n physics parts.
std::string Crowd(int n) {
  std::string children;
  for (int i = 0; i < n; ++i)
    children +=
        std::string(i ? ", " : "") + R"({"components": [{"type": "Body"}, {"type": "CircleCollider"}]})";
  return Doc(R"({"children": [)" + children + "]}");
}

struct Case {
  const char* name;
  std::string text;
  std::string error;  // the one error expected after "<file>: ", or "" when the file loads
};

const Case kCases[] = {
    // The shipped sample: ground scaled by 1e10 reached Box2D's assertion. Its children are not
    // reported again.
    {"GroundScale1e10", Ground(R"("position": [0, -7], "scale": 10000000000)"),
     "/root/children/0/scale: world scale (1e+10, 1e+10) is outside 0.001 to 1000 on an axis"},
    {"ScaleMinus1e20", Ground(R"("scale": [-1e20, 1])"),
     "/root/children/0/scale: world scale (-1e+20, 1) is outside 0.001 to 1000 on an axis"},
    {"ScaleZero", Ground(R"("scale": 0)"),
     "/root/children/0/scale: world scale (0, 0) is outside 0.001 to 1000 on an axis"},
    {"ScaleProductThroughParents", Doc(R"({"scale": 100, "children": [{"scale": [1, 100]}]})"),
     "/root/children/0/scale: world scale (100, 10000) is outside 0.001 to 1000 on an axis"},
    {"Position1e10", Ground(R"("position": [1e10, 0])"),
     "/root/children/0/position: world position (1e+10, 0) is beyond 10000 units from the origin on an axis"},
    {"PositionMinus1e20", Ground(R"("position": [0, -1e20])"),
     "/root/children/0/position: world position (0, -1e+20) is beyond 10000 units from the origin on an "
     "axis"},
    {"ChildPushedFarByParent", Doc(R"({"position": [9000, 0], "children": [{"position": [2000, 0]}]})"),
     "/root/children/0/position: world position (11000, 0) is beyond 10000 units from the origin on an axis"},
    {"BoxSizeZero", Ground(R"("position": [0, -7])", "[0, 8]"),
     "/root/children/0/components/0/size: size of 0 world units is outside 0.001 to 1000"},
    {"BoxSizeNegative", Ground(R"("position": [0, -7])", "[12, -8]"),
     "/root/children/0/components/0/size: size of -8 world units is outside 0.001 to 1000"},
    {"BoxHugeAtScale", Ground(R"("scale": 100)", "[12, 8]"),
     "/root/children/0/components/0/size: size of 1200 world units is outside 0.001 to 1000"},
    {"CircleRadius1e10", Doc(R"({"components": [{"type": "CircleCollider", "radius": 1e10}]})"),
     "/root/components/0/radius: radius of 1e+10 world units is outside 0.001 to 1000"},
    {"EdgePointFar",
     Doc(R"({"components": [{"type": "EdgeCollider", "points": [[0, 0], [5e3, 0], [1, 1]]}]})"),
     "/root/components/0/points: points of 5000 world units is outside 0 to 1000"},
    {"OffsetFar", Doc(R"({"components": [{"type": "CircleCollider", "offset": [0, -2e3]}]})"),
     "/root/components/0/offset: offset of -2000 world units is outside 0 to 1000"},
    {"TooManyBodies", Crowd(1001),
     "/root: 2002 bodies and colliders are over the limit of 2000 for one template"},
    {"OutOfFloatRange", Ground(R"("scale": 1e400)"), "number overflow parsing '1e400'"},
    // At the edges of the ranges, and a mirrored scale, a file loads.
    {"AtTheLimits",
     Doc(R"({"position": [-1e4, 1e4], "children": [{"position": [1e4, -1e4], "scale": [-1e3, 1e-3],
        "components": [{"type": "BoxCollider", "size": [1, 1000]}, {"type": "EdgeCollider",
        "points": [[-1, 0], [1, 0]], "edgeRadius": 0}]}]})"),
     ""},
    {"AtTheBodyLimit", Crowd(1000), ""},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TemplateLimitTest : public ::testing::TestWithParam<Case> {};

TEST_P(TemplateLimitTest, RefusesWhatPhysicsCannotTake) {
  const Case& c = GetParam();
  ink::testing::TempDir root;
  root.Write("Level/Bad.json", c.text);
  Assets assets(root.path());
  LogCapture log;

  LoadResult r = assets.LoadTemplate("Level/Bad");
  std::string all;
  for (auto& e : r.errors) all += "  " + e + "\n";
  if (c.error.empty()) {
    EXPECT_EQ(r.status, LoadStatus::Ok) << all;
    EXPECT_NE(r.value, nullptr);
    return;
  }
  EXPECT_EQ(r.status, LoadStatus::Invalid);
  EXPECT_EQ(r.value, nullptr);
  ASSERT_EQ(r.errors.size(), 1u) << all;
  std::string want = (root.path() / "Level/Bad.json").generic_string() + ": " + c.error;
  EXPECT_EQ(r.errors[0], want);
  EXPECT_TRUE(log.Contains(r.errors[0]));
}

INSTANTIATE_TEST_SUITE_P(Files, TemplateLimitTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
