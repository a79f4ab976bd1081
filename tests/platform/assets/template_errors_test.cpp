// Broken template files: each kind of problem is reported with its file, JSON pointer and reason,
// every problem of a file is reported, and nothing reaches a scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/assets/assets.h"
#include "platform/assets/test_components.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

using namespace ink;

namespace {

namespace fs = std::filesystem;

using TempRoot = ink::testing::TempDir;

// A file of format 1 with the given root node.
std::string Doc(const std::string& root) { return "{\"format\": 1, \"root\": " + root + "}"; }

// A node with `depth` levels of children below it.
std::string Nested(int depth) {
  // Opens depth objects, puts an empty node in the middle and closes them again. Nested(1) gives
  // {"children": [{}]}, so the text holds depth + 1 nodes in a chain.
  std::string s;
  for (int i = 0; i < depth; ++i) s += "{\"children\": [";
  s += "{}";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

// The child's id and name differ in case, so BadOverrides can address the same node both as "body"
// (its id) and as "Body" (its name path). It carries exactly one Marker, which makes a second
// Marker override the first one too many.
const char* kStick = R"({"format": 1, "root": {"name": "Stick", "children": [
  {"name": "Body", "id": "body", "components": [{"type": "Marker"}]}]}})";

// One table row: the files to write, and what loading Level/Bad must then report. The expected
// lines are matched in no particular order, so a row says which problems are found, not in what
// sequence.
struct Case {
  const char* name;
  // Keys carry no extension, as the test appends .json. A "project" key therefore writes
  // project.json beside the Level folder, which is how a row supplies its own layer and tag names.
  std::map<std::string, std::string> files;  // resource path -> text; "Level/Bad" is loaded
  // Lines expected among the errors, with {root} standing for the assets folder; "..." in a line
  // matches any text.
  std::vector<std::string> expected;
  // Catches surplus errors: the search for expected lines notices a missing one but would let an
  // extra one pass.
  size_t count = 0;  // the exact number of error lines, when not 0
};

// Rows with several faults prove that loading goes on after the first one. Prefab rows also fix
// which file gets the blame. In PrefabCycle, Level/Bad uses A, A uses B and B uses A again: the
// cycle is reported in B, where it closes, then A and Level/Bad each add a line for the prefab
// that failed, three in all. In BrokenPrefabReportedOnce the prefab's own fault appears once and
// each of its two uses adds a line, so the count is 3, not 4. In BadOverrides, the Marker at index
// 1 matches the one in Stick, so the one at index 2 has nothing left to override.
const Case kCases[] = {
    {"NotJson",
     {{"Level/Bad", R"({"format": 1, "root": {"name": }})"}},
     {"{root}/Level/Bad.json: parse error at line 1, ..."},
     1},
    {"NotAnObject",
     {{"Level/Bad", "[1, 2]"}},
     {"{root}/Level/Bad.json: expected an object with \"format\" and \"root\", got an array of 2"},
     1},
    {"MissingFormat",
     {{"Level/Bad", R"({"root": {"name": "a"}})"}},
     {"{root}/Level/Bad.json: missing \"format\" (the template format version, 1)"},
     1},
    {"NewerFormat",
     {{"Level/Bad", R"({"format": 2, "root": {}})"}},
     {"{root}/Level/Bad.json: /format: format 2 is newer than this build reads (1)"},
     1},
    {"MissingRootAndUnknownKey",
     {{"Level/Bad", R"({"format": 1, "rooot": {}})"}},
     {"{root}/Level/Bad.json: /rooot: unknown key \"rooot\" (keys: format, root)",
      "{root}/Level/Bad.json: missing \"root\" (the root node)"},
     2},
    {"DuplicateJsonKey",
     {{"Level/Bad", R"({"format": 1, "root": {"children": [{}, {"name": "a", "name": "b"}]}})"}},
     {"{root}/Level/Bad.json: /root/children/1/name: duplicate key \"name\""},
     1},
    {"ChildNotANode",
     {{"Level/Bad", Doc(R"({"children": [{}, 3]})")}},
     {"{root}/Level/Bad.json: /root/children/1: expected a node object, got 3"},
     1},
    {"UnknownNodeKey",
     {{"Level/Bad", Doc(R"({"postion": [1, 2]})")}},
     {"{root}/Level/Bad.json: /root/postion: unknown node key \"postion\" (keys: name, id, tag, ...)"},
     1},
    {"NodeValuesOfWrongType",
     {{"Level/Bad", Doc(R"({"name": 3, "tag": "", "active": "yes", "position": [1], "rotation": "ninety",
                            "scale": [1, 2, 3, 4], "children": {}})")}},
     {"{root}/Level/Bad.json: /root/name: expected a string, got 3",
      "{root}/Level/Bad.json: /root/tag: expected a tag name, got \"\"",
      "{root}/Level/Bad.json: /root/active: expected true or false, got \"yes\"",
      "{root}/Level/Bad.json: /root/position: expected [x, y] or [x, y, z], got an array of 1",
      "{root}/Level/Bad.json: /root/rotation: expected degrees about z or [x, y, z] degrees, got \"ninety\"",
      "{root}/Level/Bad.json: /root/scale: expected a number, [x, y] or [x, y, z], got an array of 4",
      "{root}/Level/Bad.json: /root/children: expected an array of nodes, got an empty object"},
     7},
    {"LayerOutOfRangeAndUnnamed",
     {{"Level/Bad", Doc(R"({"layer": 40, "children": [{"layer": "Water"}]})")}},
     {"{root}/Level/Bad.json: /root/layer: layer 40 out of range 0..31",
      "{root}/Level/Bad.json: /root/children/0/layer: unknown layer \"Water\" (layers: Default)"},
     2},
    {"UnknownLayerName",
     {{"project", R"({"layers": ["Default", "", "Line"]})"}, {"Level/Bad", Doc(R"({"layer": "Lava"})")}},
     {"{root}/Level/Bad.json: /root/layer: unknown layer \"Lava\" (layers: Default, Line)"},
     1},
    {"UnknownTagName",
     {{"project", R"({"tags": ["Untagged", "Finish", "Player"]})"},
      {"Level/Bad", Doc(R"({"tag": "Player", "children": [{"tag": "Finsh"}, {"tag": "Untagged"}]})")}},
     {"{root}/Level/Bad.json: /root/children/0/tag: unknown tag \"Finsh\" (tags: Untagged, Finish, Player)"},
     1},
    {"UnknownComponentClass",
     {{"Level/Bad", Doc(R"({"components": [{"type": "Gadgte", "speed": 1}, {"type": "Nothing"}]})")}},
     {"{root}/Level/Bad.json: /root/components/0/type: unknown component class \"Gadgte\" (did you mean "
      "Gadget?)",
      "{root}/Level/Bad.json: /root/components/1/type: unknown component class \"Nothing\""},
     2},
    {"ComponentWithoutType",
     {{"Level/Bad", Doc(R"({"components": [{"speed": 1}, "Gadget"]})")}},
     {"{root}/Level/Bad.json: /root/components/0: missing \"type\" (the component class name)",
      "{root}/Level/Bad.json: /root/components/1: expected a component object {\"type\": \"ClassName\", "
      "...}, got "
      "\"Gadget\""},
     2},
    {"UnknownFieldName",
     {{"Level/Bad", Doc(R"({"components": [{"type": "Marker", "valeu": 3}]})")}},
     {"{root}/Level/Bad.json: /root/components/0/valeu: unknown field \"valeu\" of Marker (fields: value, "
      "label)"},
     1},
    {"FieldsOfWrongType",
     {{"Level/Bad", Doc(R"({"components": [{"type": "Gadget", "flag": 1, "count": 3.5, "speed": "big",
          "label": 4, "offset": [1, 2, 3], "point": [1], "tint": "#GG0000", "mood": "Furious",
          "numbers": "1,2", "moods": [0, 7], "enabled": "no"}]})")}},
     {"{root}/Level/Bad.json: /root/components/0/enabled: expected true or false, got \"no\"",
      "{root}/Level/Bad.json: /root/components/0/flag: expected true or false, got 1",
      "{root}/Level/Bad.json: /root/components/0/count: expected an integer, got 3.5",
      "{root}/Level/Bad.json: /root/components/0/speed: expected a number, got \"big\"",
      "{root}/Level/Bad.json: /root/components/0/label: expected a string, got 4",
      "{root}/Level/Bad.json: /root/components/0/offset: expected [x, y], got an array of 3",
      "{root}/Level/Bad.json: /root/components/0/point: expected [x, y] or [x, y, z], got an array of 1",
      "{root}/Level/Bad.json: /root/components/0/tint: expected [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\", "
      "got "
      "\"#GG0000\"",
      "{root}/Level/Bad.json: /root/components/0/mood: expected one of Calm, Angry, Sleepy (or 0..2), got "
      "\"Furious\"",
      "{root}/Level/Bad.json: /root/components/0/numbers: expected an array, got \"1,2\"",
      "{root}/Level/Bad.json: /root/components/0/moods/1: expected one of Calm, Angry, Sleepy (or 0..2), got "
      "7"},
     11},
    {"NestedStructFields",
     {{"Level/Bad", Doc(R"({"components": [{"type": "Gadget", "binding": {"operaton": "x"},
          "bindings": [{"count": "two"}, 5]}]})")}},
     {"{root}/Level/Bad.json: /root/components/0/binding/operaton: unknown field \"operaton\" of binding "
      "(fields: "
      "target, operation, count)",
      "{root}/Level/Bad.json: /root/components/0/bindings/0/count: expected an integer, got \"two\"",
      "{root}/Level/Bad.json: /root/components/0/bindings/1: expected an object of the element fields, got "
      "5"},
     3},
    {"DanglingReferences",
     {{"Level/Bad",
       Doc(R"({"components": [{"type": "Gadget", "target": "nowhere", "targets": ["a", {"ref": "b"}],
          "marker": "plain", "binding": {"target": 5}}], "children": [{"id": "plain"}]})")}},
     {"{root}/Level/Bad.json: /root/components/0/target: no node with id \"nowhere\" in this file",
      "{root}/Level/Bad.json: /root/components/0/marker: node \"plain\" has no component of type Marker",
      "{root}/Level/Bad.json: /root/components/0/targets/0: no node with id \"a\" in this file",
      "{root}/Level/Bad.json: /root/components/0/targets/1: no node with id \"b\" in this file",
      "{root}/Level/Bad.json: /root/components/0/binding/target: expected a reference to a GameObject "
      "(\"id\" or "
      "{\"ref\": \"id\"}) or null, got 5"},
     5},
    {"ReferenceByComponentClass",
     {{"Level/Bad", Doc(R"({"id": "me", "components": [{"type": "Gadget"}, {"type": "Linker",
          "any": {"ref": "me", "component": "Wheel"}, "marker": {"ref": "me", "component": "Gadget"},
          "markers": [{"ref": "me", "comp": "Marker"}]}]})")}},
     {"{root}/Level/Bad.json: /root/components/1/any: node \"me\" has no component Wheel",
      "{root}/Level/Bad.json: /root/components/1/marker: component Gadget of node \"me\" is not a Marker",
      "{root}/Level/Bad.json: /root/components/1/markers/0/comp: unknown key \"comp\" of a reference (keys: "
      "ref, "
      "component)",
      "{root}/Level/Bad.json: /root/components/1/markers/0: node \"me\" has no component of type Marker"},
     4},
    {"DuplicateAndMalformedIds",
     {{"Level/Bad", Doc(R"({"children": [{"id": "a"}, {"id": "a"}, {"id": "x/y"}, {"id": ""}]})")}},
     {"{root}/Level/Bad.json: /root/children/1/id: duplicate id \"a\" (also at /root/children/0)",
      "{root}/Level/Bad.json: /root/children/2/id: expected an id: a non-empty string without '/', got "
      "\"x/y\"",
      "{root}/Level/Bad.json: /root/children/3/id: expected an id: a non-empty string without '/', got \"\""},
     3},
    {"MissingPrefab",
     {{"Level/Bad", Doc(R"({"children": [{"prefab": "prefabs/Nope", "id": "n"}]})")}},
     {"{root}/Level/Bad.json: /root/children/0/prefab: prefab \"prefabs/Nope\" not found (no "
      "{root}/prefabs/Nope.json)"},
     1},
    {"PrefabPathEscaping",
     {{"Level/Bad", Doc(R"({"prefab": "../secret"})")}},
     {"{root}/Level/Bad.json: /root/prefab: invalid resource path \"../secret\" (segments of A-Z a-z 0-9 _ - "
      "joined "
      "by /)"},
     1},
    {"PrefabCycle",
     {{"prefabs/A", Doc(R"({"children": [{"prefab": "prefabs/B"}]})")},
      {"prefabs/B", Doc(R"({"prefab": "prefabs/A"})")},
      {"Level/Bad", Doc(R"({"prefab": "prefabs/A"})")}},
     {"{root}/prefabs/B.json: /root/prefab: prefab cycle: prefabs/A -> prefabs/B -> prefabs/A",
      "{root}/prefabs/A.json: /root/children/0/prefab: prefab \"prefabs/B\" has errors (reported with its "
      "file)",
      "{root}/Level/Bad.json: /root/prefab: prefab \"prefabs/A\" has errors (reported with its file)"},
     3},
    {"BrokenPrefabReportedOnce",
     {{"prefabs/Broken", Doc(R"({"components": [{"type": "Marker", "value": "x"}]})")},
      {"Level/Bad", Doc(R"({"children": [{"prefab": "prefabs/Broken"}, {"prefab": "prefabs/Broken"}]})")}},
     {"{root}/prefabs/Broken.json: /root/components/0/value: expected an integer, got \"x\"",
      "{root}/Level/Bad.json: /root/children/0/prefab: prefab \"prefabs/Broken\" has errors (reported with "
      "its file)",
      "{root}/Level/Bad.json: /root/children/1/prefab: prefab \"prefabs/Broken\" has errors (reported with "
      "its file)"},
     3},
    {"BadOverrides",
     {{"prefabs/Stick", kStick}, {"Level/Bad", Doc(R"({"prefab": "prefabs/Stick", "overrides": {
          "Nose": {"name": "x"},
          "body": {"components": [{"type": "Gadget"}, {"type": "Marker"}, {"type": "Marker"}], "children": []},
          "Body": {"components": [{"type": "Marker", "vaule": 1}]}}})")}},
     {"{root}/Level/Bad.json: /root/overrides/Nose: no node \"Nose\" in prefab \"prefabs/Stick\" (give an id "
      "of that "
      "file, a name path such as \"Body/Head\", or \".\" for its root)",
      "{root}/Level/Bad.json: /root/overrides/body/children: unknown override key \"children\" (keys: name, "
      "tag, "
      "layer, active, position, rotation, scale, components)",
      "{root}/Level/Bad.json: /root/overrides/body/components/0/type: node \"Body\" of prefab "
      "\"prefabs/Stick\" has "
      "no component Gadget",
      "{root}/Level/Bad.json: /root/overrides/body/components/2/type: node \"Body\" of prefab "
      "\"prefabs/Stick\" has "
      "only 1 component(s) Marker",
      "{root}/Level/Bad.json: /root/overrides/Body/components/0/vaule: unknown field \"vaule\" of Marker "
      "(fields: "
      "value, label)"},
     5},
    {"OverridesWithoutPrefab",
     {{"Level/Bad", Doc(R"({"overrides": {}})")}},
     {"{root}/Level/Bad.json: /root/overrides: \"overrides\" needs a \"prefab\" on the same node"},
     1},
    {"TooDeep",
     {{"Level/Bad", Doc(Nested(70))}},
     {"{root}/Level/Bad.json: /root/children/0/children/0/...: nodes nested deeper than 64"},
     1},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it, a failing row would be printed as the raw bytes of the struct instead of its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Holds no state. The folder and the Assets object are created inside the test body, so no row can
// see the files or cached prefabs of another.
class TemplateErrorTest : public ::testing::TestWithParam<Case> {};

// Loads just Level/Bad; other files of a row come into play through what it refers to. All files
// are on disk before Assets is constructed, so the outcome does not hang on when project.json is
// read.
TEST_P(TemplateErrorTest, ReportsFilePointerAndReason) {
  const Case& c = GetParam();
  TempRoot root;
  for (auto& [path, text] : c.files) root.Write(path + ".json", text);
  Assets assets(root.path());
  // Has to exist before the load, because the last loop looks for lines which that load writes to
  // the log.
  LogCapture log;

  LoadResult r = assets.LoadTemplate("Level/Bad");
  EXPECT_EQ(r.status, LoadStatus::Invalid);
  EXPECT_EQ(r.value, nullptr);
  // A refused file must leave no cache entry, or a corrected version would not be picked up by the
  // next load.
  EXPECT_FALSE(assets.IsCached("Level/Bad"));

  // Every error in one block, used as the failure text, so a mismatch shows what was reported
  // instead.
  std::string all;
  for (auto& e : r.errors) all += "  " + e + "\n";
  // generic_string uses forward slashes on every platform, matching the expected lines; native
  // separators would break the comparison on Windows.
  const std::string rootText = root.path().generic_string();
  // Taken by value, since the placeholder is replaced in place and the table is const.
  for (std::string want : c.expected) {
    // The 6 is the length of {root}. The loop repeats because a line can hold the placeholder
    // twice, as in MissingPrefab, which names both the file with the fault and the prefab file
    // that was looked for.
    for (size_t at; (at = want.find("{root}")) != std::string::npos;) want.replace(at, 6, rootText);
    // The first "..." splits the line, so a row can have one gap at most. In TooDeep, head ends
    // with /root/children/0/children/0/ and tail is ": nodes nested deeper than 64", which spares
    // the row from spelling out the whole pointer.
    size_t gap = want.find("...");
    // With no gap, substr(0, npos) makes head the whole line. The tail needs the explicit check:
    // npos + 3 wraps round to 2 and would yield a piece of the line from its third character on.
    std::string head = want.substr(0, gap), tail = gap == std::string::npos ? "" : want.substr(gap + 3);
    bool found = false;
    for (auto& e : r.errors) {
      // A line without a gap must match in full. With a gap, the length test keeps head and tail
      // from sharing characters: for "ab...bc", the error "abc" has the right start and end, but
      // its 3 characters are fewer than the 4 required.
      if (gap == std::string::npos)
        found |= e == want;
      else
        found |= e.size() >= head.size() + tail.size() && e.starts_with(head) && e.ends_with(tail);
    }
    // EXPECT rather than ASSERT, so one run lists every missing line of the row.
    EXPECT_TRUE(found) << "missing: " << want << "\ngot:\n" << all;
  }
  if (c.count) {
    EXPECT_EQ(r.errors.size(), c.count) << all;
  }
  // Every problem is logged, with a closing summary line.
  for (auto& e : r.errors) EXPECT_TRUE(log.Contains(e)) << e;
}

INSTANTIATE_TEST_SUITE_P(Files, TemplateErrorTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // This becomes part of the gtest name, so row names must be unique and
                           // made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

// An absent file is a different outcome from a broken one: NotFound instead of Invalid, with no
// error text and nothing logged, so a caller can probe for a resource without filling the log.
TEST(TemplateLoadTest, MissingFileIsNotFoundAndSilent) {
  TempRoot root;
  Assets assets(root.path());
  // Created after Assets, so the check for an empty log covers the calls below and not the
  // constructor.
  LogCapture log;
  LoadResult r = assets.LoadTemplate("Level/Level999");
  EXPECT_EQ(r.status, LoadStatus::NotFound);
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(assets.Exists("Level/Level999"));
}

TEST(TemplateLoadTest, InvalidResourcePathIsRefusedWithoutTouchingFiles) {
  TempRoot root;
  root.Write("Level/Level1.json", Doc("{}"));
  // The assets folder is Level itself, so "../Level/Level1" joined to it would lead to the file
  // just written. Its refusal thus comes from the path rule and not from a missing file. The same
  // goes for "Level1.json", which is the real file name but has a dot that resource paths do not
  // allow.
  Assets assets(root.path() / "Level");
  LogCapture log;
  for (const char* bad : {"../Level/Level1", "/etc/passwd", "Level1.json", ""}) {
    LoadResult r = assets.LoadTemplate(bad);
    EXPECT_EQ(r.status, LoadStatus::Invalid) << bad;
    // Stops the test here if the count is wrong, because the next line reads errors[0].
    ASSERT_EQ(r.errors.size(), 1u) << bad;
    EXPECT_NE(r.errors[0].find("invalid resource path"), std::string::npos);
  }
  // The counterpart to the refusals: the same file loads once it is named by a valid resource
  // path.
  EXPECT_TRUE(assets.LoadTemplate("Level1"));
}

TEST(TemplateLoadTest, ParsedTemplatesAreCachedByPathUntilCleared) {
  TempRoot root;
  root.Write("Level/Level1.json", Doc(R"({"name": "First"})"));
  Assets assets(root.path());
  LoadResult a = assets.LoadTemplate("Level/Level1");
  ASSERT_TRUE(a);
  // A changed file is not seen while cached.
  root.Write("Level/Level1.json", Doc(R"({"name": "Second"})"));
  LoadResult b = assets.LoadTemplate("Level/Level1");
  // Compares pointers, so the second load must hand back the very same template, not an equal one
  // parsed again.
  EXPECT_EQ(a.value, b.value);
  assets.ClearCache();
  LoadResult c = assets.LoadTemplate("Level/Level1");
  // Must pass before c is dereferenced, as a failed load leaves value null.
  ASSERT_TRUE(c);
  EXPECT_EQ(c->root().name(), "Second");
  // Clearing the cache drops the entry in Assets, but a still keeps the first template alive and
  // unchanged by the later load.
  EXPECT_EQ(a->root().name(), "First");  // a copy still held stays whole
}

TEST(TemplateLoadTest, ABrokenFileIsNotCachedSoAFixIsSeen) {
  TempRoot root;
  // Layer 99 is outside 0..31 and gives the single error expected below. The replacement uses
  // layer 3 by number, which needs no layer name from a project file.
  root.Write("Level/Bad.json", Doc(R"({"layer": 99})"));
  Assets assets(root.path());
  EXPECT_EQ(assets.LoadTemplate("Level/Bad").errors.size(), 1u);
  root.Write("Level/Bad.json", Doc(R"({"layer": 3})"));  // fixed while running
  // No ClearCache comes before this, so it succeeds only if the failed load left nothing behind
  // and the file is read from disk again.
  EXPECT_TRUE(assets.LoadTemplate("Level/Bad"));
}

}  // namespace
