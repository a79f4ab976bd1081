// Template files into prototype trees. The whole file is checked before the result is used: the
// tree is built inside the template's own prototype scene, where nothing ever wakes, and every
// problem found is reported with its JSON pointer. Fields are read in a second pass, once every id
// of the file is known, so references can point forwards.
#include "platform/assets/template_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "platform/assets/assets.h"
#include "platform/assets/clone_plan.h"
#include "platform/assets/json_field_reader.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

using detail::Describe;
using detail::Json;
using detail::PointerJoin;

namespace {

// Turns one template file into a sealed prototype tree in fixed stages. Parse reads the text and
// reports duplicate keys; BuildNode creates nodes recursively, clones prefabs, applies properties
// and overrides, and queues components. Run then reads the queued fields against the finished id
// table, checks the laid-out tree against the physics limits, and records the copy plan. Most
// faults are noted and passed over so that one load reports many, and a template is returned only
// if this file's error count is zero. Prefabs load through Assets with the same session, whose
// stack reveals cycles.
constexpr int kMaxDepth = 64;                        // nodes nested in one file
// 16 MiB, tested on the file's size before any memory is set aside for its text.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;  // a level is a few kilobytes
// What Box2D can take (float maths tuned for objects of 0.1 to 10 metres): beyond these its
// distance and time-of-impact code loses all precision and trips its assertions.
constexpr float kMaxPosition = 1e4f;  // |x|, |y| of a node in world units
// Applies to the world scale: a node at 0.01 under a parent at 0.01 comes to 1e-4 and is refused,
// though each value alone would pass. Mirroring with a negative scale is allowed.
constexpr float kMinScale = 1e-3f;    // |scale| per axis, through the parents
constexpr float kMaxScale = 1e3f;
constexpr float kMinExtent = 1e-3f;        // a collider's size or radius in world units
constexpr float kMaxExtent = 1e3f;         // also bounds collider offsets and points
// An object with a body and one collider counts as two parts, so 1000 of them just fit.
constexpr size_t kMaxPhysicsParts = 2000;  // bodies plus colliders; thousands load and then crawl

// Serves both as the test for unknown keys and as the list printed in their message, so a new node
// key has to be added here as well as handled in BuildNode or ApplyProperties.
const std::vector<std::string_view> kNodeKeys = {"name",       "id",       "tag",      "layer",
                                                 "active",     "position", "rotation", "scale",
                                                 "components", "children", "prefab",   "overrides"};
// No "id", "children", "prefab" or "overrides": an override changes nodes a prefab already has and
// cannot alter its structure. "components" here edits existing components instead of adding new
// ones.
const std::vector<std::string_view> kOverrideKeys = {"name",     "tag",      "layer", "active",
                                                     "position", "rotation", "scale", "components"};

bool Contains(const std::vector<std::string_view>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// "a, b, c", for the lists of known names in the messages.
template <class Name>
std::string Joined(const std::vector<Name>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += std::string(i ? ", " : "") + std::string(list[i]);
  return out;
}

// Levenshtein distance kept in a single row: before pass i, row[j] is the distance from the first
// i - 1 characters of `a` to the first j of `b`. "Bodi" to "Body" is 1; two swapped neighbours, as
// in "Bdoy", cost 2.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      // The three choices are dropping a character of `a`, inserting one of `b`, and keeping or
      // replacing. `diag` holds the previous row's value at j - 1, which this row has already
      // overwritten, so `up` must be saved before the assignment.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] != b[j - 1])});
      diag = up;
    }
  }
  return row[b.size()];
}

// Reports duplicate keys, which the parser would otherwise resolve silently to the last one.
class DuplicateKeyCheck {
 public:
  explicit DuplicateKeyCheck(detail::LoadErrors& errors) : errors_(errors) {}
  // Called by the parser for each event. It returns true throughout so that nothing is dropped
  // from the document; a duplicate only adds an error, which later makes Run return null.
  bool operator()(int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        // Counted before the push, because the new object is an element of the enclosing array,
        // not of itself.
        Element();
        frames_.push_back(Frame{false, -1, {}, {}});
        break;
      case Json::parse_event_t::array_start:
        Element();
        frames_.push_back(Frame{true, -1, {}, {}});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case Json::parse_event_t::value:
        Element();
        break;
      case Json::parse_event_t::key: {
        Frame& f = frames_.back();
        // The key is stored before the test, since Pointer() builds the path from it.
        f.key = parsed.get<std::string>();
        if (!f.keys.insert(f.key).second) errors_.Add(Pointer(), "duplicate key \"" + f.key + "\"");
        break;
      }
    }
    return true;
  }

 private:
  struct Frame {
    bool array;
    // Starts at -1 so that the first element of an array moves it to 0. Used only for arrays, as
    // `key` and `keys` are only for objects.
    long index = -1;
    std::string key;
    std::set<std::string> keys;
  };
  void Element() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }
  // Joins the current position in each open container, giving for instance "/root/children/1/name"
  // for a repeated "name" in the second child.
  std::string Pointer() const {
    std::string p;
    for (const Frame& f : frames_) p = f.array ? PointerJoin(p, size_t(f.index)) : PointerJoin(p, f.key);
    return p;
  }
  detail::LoadErrors& errors_;
  std::vector<Frame> frames_;
};

}  // namespace

// Holds the state of loading one file. Nothing resets the ids and queued components, so one loader
// serves one Run.
class TemplateLoader {
 public:
  // The error lines go to the session's shared list, but errors_ counts only those added through
  // this loader. A prefab's own errors therefore do not raise this file's count.
  TemplateLoader(Assets& assets, detail::LoadSession& session, const std::string& path,
                 const std::filesystem::path& file)
      : assets_(assets),
        session_(session),
        path_(path),
        file_(file),
        errors_(file.generic_string(), session.errors) {}

  // Returns null if any error was recorded, even when a complete tree was built. Key and version
  // faults do not stop it, so the nodes below are still checked; only an unreadable document or a
  // missing root ends it early.
  std::shared_ptr<const Template> Run() {
    Json doc;
    if (!Parse(doc)) return nullptr;
    if (!doc.is_object()) {
      errors_.Add("", "expected an object with \"format\" and \"root\", got " + Describe(doc));
      return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "format" && it.key() != "root")
        errors_.Add(PointerJoin("", it.key()), "unknown key \"" + it.key() + "\" (keys: format, root)");
    if (auto f = doc.find("format"); f == doc.end()) {
      errors_.Add("", "missing \"format\" (the template format version, " +
                          std::to_string(detail::kTemplateFormat) + ")");
    } else if (int v; !detail::ReadInt(*f, v)) {
      errors_.Add("/format", "expected a format version number, got " + Describe(*f));
    } else if (v > detail::kTemplateFormat) {
      errors_.Add("/format", "format " + std::to_string(v) + " is newer than this build reads (" +
                                 std::to_string(detail::kTemplateFormat) + ")");
    } else if (v < 1) {
      errors_.Add("/format", "format " + std::to_string(v) + " is not a version (1 to " +
                                 std::to_string(detail::kTemplateFormat) + ")");
    }
    auto r = doc.find("root");
    if (r == doc.end()) {
      errors_.Add("", "missing \"root\" (the root node)");
      return nullptr;
    }

    // Uses `new` because the constructor is private and open to this class as a friend;
    // std::make_shared could not call it.
    tmpl_.reset(new Template(path_, file_.generic_string()));
    // The file's root becomes a child of this holder, so the root can keep the active flag the
    // file gives it while the inactive parent holds the whole tree asleep.
    GameObject* holder = tmpl_->scene_->CreateObject("prototype of " + path_);
    holder->SetActive(false);  // the prototype never wakes
    GameObject* root = BuildNode(*r, "/root", holder, 0);

    // The reader stores a reference to this function, so it has to be a named variable that
    // outlives the reader. It searches the ids of this file, including "instanceId/innerId" names.
    detail::RefResolver resolve = [this](std::string_view id) -> GameObject* {
      auto it = ids_.find(std::string(id));
      return it == ids_.end() ? nullptr : it->second.object;
    };
    detail::JsonFieldReader reader(errors_, resolve);
    // Begins only after BuildNode has walked the whole tree, so a component near the top can refer
    // to an id further down. The queued JSON pointers lead into `doc`, which must stay unchanged
    // until this loop ends.
    for (const Pending& p : pending_) {
      Component* c = p.component;
      // Kept for CheckPhysics, which names the component's place in the file when a size is out of
      // range.
      componentPointers_[c] = p.pointer;
      reader.Read(*p.json, p.pointer, [c](FieldVisitor& v) { c->Reflect(v); }, c->TypeName(),
                  {"type", "enabled"});
    }
    // Skipped after any error, since fields that failed to read still hold other values and would
    // produce misleading size messages.
    if (errors_.count() == 0 && root) CheckPhysics(*root);
    if (errors_.count() > 0 || !root) return nullptr;

    // root_ must be set before Seal, which builds the copy plan from it.
    tmpl_->root_ = root;
    for (auto& [id, entry] : ids_) tmpl_->ids_[id] = entry.object;
    tmpl_->Seal();
    return tmpl_;
  }

 private:
  struct IdEntry {
    // The node that registered the id, quoted when a second node claims the same one.
    GameObject* object;
    std::string pointer;
  };
  struct Pending {  // a component whose fields are read once all ids are known
    Component* component;
    const Json* json;
    std::string pointer;
  };

  bool Parse(Json& doc) {
    std::error_code ec;
    // The error_code form reports a missing or unreadable file as an error line instead of
    // throwing.
    std::uintmax_t size = std::filesystem::file_size(file_, ec);
    if (ec) {
      errors_.Add("", "cannot read the file: " + ec.message());
      return false;
    }
    if (size > kMaxFileBytes) {
      errors_.Add("", "file of " + std::to_string(size) + " bytes is over the limit of " +
                          std::to_string(kMaxFileBytes) + " for a template");
      return false;
    }
    std::ifstream in(file_, std::ios::binary);
    std::string text(size, '\0');
    // Asks for exactly the size measured above, so a file that shrank in between fails here and is
    // not parsed half empty.
    if (!in || !in.read(text.data(), std::streamsize(size))) {
      errors_.Add("", "cannot read the file");
      return false;
    }
    DuplicateKeyCheck duplicates(errors_);
    try {
      // std::ref lets the parser call this very object; passed by value, its frame stack would be
      // copied into the parser's std::function.
      doc = Json::parse(text, std::ref(duplicates), /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
      std::string what = e.what();
      if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        what = what.substr(close + 2);
      errors_.Add("", what);
      return false;
    }
    return true;
  }

  // Creates one node and its subtree under `parent`. It returns null only for a node nested too
  // deep or not an object; any other fault is recorded and the node is kept. The root has depth 0,
  // so a file may hold 65 levels, and the bound also limits the recursion.
  GameObject* BuildNode(const Json& j, const std::string& ptr, GameObject* parent, int depth) {
    if (depth > kMaxDepth) {
      errors_.Add(ptr, "nodes nested deeper than " + std::to_string(kMaxDepth));
      return nullptr;
    }
    if (!j.is_object()) {
      errors_.Add(ptr, "expected a node object, got " + Describe(j));
      return nullptr;
    }
    const bool instance = j.contains("prefab");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!Contains(kNodeKeys, it.key()))
        errors_.Add(PointerJoin(ptr, it.key()),
                    "unknown node key \"" + it.key() + "\" (keys: " + Joined(kNodeKeys) + ")");
      else if (it.key() == "overrides" && !instance)
        errors_.Add(PointerJoin(ptr, "overrides"), "\"overrides\" needs a \"prefab\" on the same node");
    }

    Scene& scene = *tmpl_->scene_;
    GameObject* o = nullptr;
    const Template* prefab = nullptr;
    // Maps objects of the prefab's prototype to their copies here. The prefab's ids name prototype
    // objects, so ids and overrides have to go through this table to reach the instance.
    detail::RemapTable remap;
    if (instance) {
      prefab = LoadPrefab(j["prefab"], PointerJoin(ptr, "prefab"));
      if (prefab) o = detail::ExecuteClonePlan(*prefab->plan_, scene, parent, false, &remap);
    }
    // After a failed prefab a stand-in node keeps the rest of the file checkable.
    if (!o) o = scene.CreateObject(instance ? "prefab" : "GameObject", parent);

    // Recorded only for nodes written in this file. Copies inside an instance have no entry, and
    // NodePointer climbs from them to the instance's root.
    nodePointers_[o] = ptr;
    // Applied after the clone so the node's own keys replace the prefab's values, and before the
    // overrides, so a "." entry wins: with "name": "A" on the node and "name": "B" under ".", the
    // name ends as B.
    ApplyProperties(j, ptr, *o);
    if (auto id = j.find("id"); id != j.end())
      RegisterId(*id, PointerJoin(ptr, "id"), ptr, *o, prefab, remap);
    // Comes before "components" and "children" so that overrides see only what the prefab brought.
    // In the other order, an entry could match a component or child that this same node adds.
    if (auto ov = j.find("overrides"); ov != j.end() && prefab)
      ApplyOverrides(*ov, PointerJoin(ptr, "overrides"), *o, *prefab, remap);
    if (auto comps = j.find("components"); comps != j.end())
      AddComponents(*comps, PointerJoin(ptr, "components"), *o);
    if (auto children = j.find("children"); children != j.end()) {
      std::string cp = PointerJoin(ptr, "children");
      if (!children->is_array()) {
        errors_.Add(cp, "expected an array of nodes, got " + Describe(*children));
      } else {
        // A child that fails does not stop its siblings from being built and checked.
        for (size_t i = 0; i < children->size(); ++i)
          BuildNode((*children)[i], PointerJoin(cp, i), o, depth + 1);
      }
    }
    return o;
  }

  // Returns a pointer kept valid by prefabs_, or null with an error at the "prefab" key. On null,
  // BuildNode puts a plain node in its place and skips the overrides.
  const Template* LoadPrefab(const Json& pj, const std::string& ptr) {
    if (!pj.is_string()) {
      errors_.Add(ptr, "expected a prefab resource path, got " + Describe(pj));
      return nullptr;
    }
    const std::string& path = pj.get_ref<const std::string&>();
    if (!Assets::IsValidPath(path)) {
      errors_.Add(ptr,
                  "invalid resource path " + Describe(pj) + " (segments of A-Z a-z 0-9 _ - joined by /)");
      return nullptr;
    }
    auto& stack = session_.stack;
    // Looks for the path among the files now being loaded. With Level, A and B on the stack and A
    // asked for again, the message reads "A -> B -> A"; Level is left out because it is not part
    // of the loop. Without this test such a file would go on loading itself.
    if (auto at = std::find(stack.begin(), stack.end(), path); at != stack.end()) {
      std::string cycle;
      for (auto it = at; it != stack.end(); ++it) cycle += *it + " -> ";
      errors_.Add(ptr, "prefab cycle: " + cycle + path);
      return nullptr;
    }
    std::shared_ptr<const Template> t;
    switch (assets_.Load(path, session_, t)) {
      case LoadStatus::Ok:
        prefabs_.push_back(t);  // held for this load even if the cache is cleared meanwhile
        return t.get();
      case LoadStatus::NotFound:
        errors_.Add(ptr,
                    "prefab \"" + path + "\" not found (no " + assets_.FileFor(path)->generic_string() + ")");
        return nullptr;
      case LoadStatus::Invalid:
        // This line is needed although the prefab's faults are already listed: they are not in
        // this file's count, and without it the file would pass with a plain node in place of the
        // instance.
        errors_.Add(ptr, "prefab \"" + path + "\" has errors (reported with its file)");
        return nullptr;
    }
    return nullptr;
  }

  // Used both for nodes and for override entries. A key that is absent leaves the object's value
  // alone, so an instance keeps what its prefab gave it; a value of the wrong type is reported and
  // changes nothing.
  void ApplyProperties(const Json& j, const std::string& ptr, GameObject& o) {
    if (auto v = j.find("name"); v != j.end()) {
      if (v->is_string())
        o.SetName(v->get<std::string>());
      else
        errors_.Add(PointerJoin(ptr, "name"), "expected a string, got " + Describe(*v));
    }
    if (auto v = j.find("tag"); v != j.end()) {
      // An empty string is refused here as not being a tag name, apart from the message for
      // unknown tags.
      if (v->is_string() && !v->get_ref<const std::string&>().empty()) {
        const std::string& tag = v->get_ref<const std::string&>();
        // A misspelt tag would quietly make a hazard harmless or a goal unreachable.
        if (assets_.IsKnownTag(tag)) {
          o.SetTag(tag);
        } else {
          errors_.Add(PointerJoin(ptr, "tag"),
                      "unknown tag \"" + tag + "\" (tags: " + Joined(assets_.TagNames()) + ")");
        }
      } else {
        errors_.Add(PointerJoin(ptr, "tag"), "expected a tag name, got " + Describe(*v));
      }
    }
    if (auto v = j.find("layer"); v != j.end()) {
      if (int layer; ReadLayer(*v, PointerJoin(ptr, "layer"), layer)) o.SetLayer(layer);
    }
    if (auto v = j.find("active"); v != j.end()) {
      if (v->is_boolean())
        o.SetActive(v->get<bool>());
      else
        errors_.Add(PointerJoin(ptr, "active"), "expected true or false, got " + Describe(*v));
    }
    Transform& t = o.transform();
    if (auto v = j.find("position"); v != j.end()) {
      // Starts from the present position because [x, y] keeps z, which for an instance is the
      // prefab's z.
      Vec3 p = t.localPosition();
      if (detail::ReadVec3(*v, p))
        t.SetLocalPosition(p);
      else
        errors_.Add(PointerJoin(ptr, "position"), "expected [x, y] or [x, y, z], got " + Describe(*v));
    }
    if (auto v = j.find("rotation"); v != j.end()) {
      float z;
      Vec3 e;
      // One number turns about z: 45 becomes (0, 0, 45). The array needs exactly three entries,
      // checked here because ReadVec3 alone would accept two and leave z at its old value.
      if (detail::ReadNumber(*v, z))
        t.SetLocalEulerAngles({0, 0, z});
      else if (v->is_array() && v->size() == 3 && detail::ReadVec3(*v, e))
        t.SetLocalEulerAngles(e);
      else
        errors_.Add(PointerJoin(ptr, "rotation"),
                    "expected degrees about z or [x, y, z] degrees, got " + Describe(*v));
    }
    if (auto v = j.find("scale"); v != j.end()) {
      float s;
      Vec3 sc = t.localScale();
      // A single number scales all three axes, z included, while [2, 3] keeps the present z.
      if (detail::ReadNumber(*v, s))
        t.SetLocalScale({s, s, s});
      else if (detail::ReadVec3(*v, sc))
        t.SetLocalScale(sc);
      else
        errors_.Add(PointerJoin(ptr, "scale"), "expected a number, [x, y] or [x, y, z], got " + Describe(*v));
    }
  }

  // Compares the magnitude, so -5 lies within 1 to 10, and a NaN or infinity fails. With `lo` at 0
  // only the upper bound counts.
  static bool Within(float v, float lo, float hi) {
    return std::isfinite(v) && std::fabs(v) >= lo && std::fabs(v) <= hi;
  }
  static std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
  }

  // The largest coordinate of a point list at a scale (one error for a list, not one per point).
  static float Farthest(const std::vector<Vec2>& points, float sx, float sy) {
    // An empty list gives 0. For points (1, -3) and (2, 0.5) at scale (2, 1) the per-point maxima
    // are 3 and 4, so the result is 4.
    float far = 0;
    for (Vec2 q : points) {
      float m = std::max(std::fabs(q.x * sx), std::fabs(q.y * sy));
      if (!(m <= far)) far = m;  // a NaN sticks
    }
    return far;
  }

  // The place to name for an object: its own node, or for one inside a prefab the instance's node.
  std::string NodePointer(const GameObject* o) const {
    // The nearest ancestor with an entry is the one written in this file, which for an object deep
    // in a prefab is the instance's node.
    for (const GameObject* at = o; at; at = at->parent())
      if (auto it = nodePointers_.find(at); it != nodePointers_.end()) return it->second;
    return "/root";
  }
  std::string ComponentPointer(const Component* c, const GameObject& o) const {
    // Components whose fields this file gives have an entry from Run. Those copied unchanged from
    // a prefab have none, so the instance's node is named.
    auto it = componentPointers_.find(c);
    return it != componentPointers_.end() ? it->second : NodePointer(&o);
  }

  // Positions, scales and collider sizes as laid out in the file (through the parents), checked
  // against what the physics engine can take, and the number of physics parts the file creates.
  void CheckPhysics(GameObject& root) {
    size_t parts = 0;
    CheckNode(root, parts);
    if (parts > kMaxPhysicsParts)
      errors_.Add("/root", std::to_string(parts) + " bodies and colliders are over the limit of " +
                               std::to_string(kMaxPhysicsParts) + " for one template");
  }

  // Checks one node and then its children, adding to `parts` as it goes. It reads world values, so
  // it needs the tree complete, with the parents' transforms and collider fields already set.
  void CheckNode(GameObject& o, size_t& parts) {
    const Transform& t = o.transform();
    Vec3 p = t.position();
    Vec3 s = t.lossyScale();
    // Below a node out of range every child is out of range too: one error names the cause.
    if (!(Within(p.x, 0, kMaxPosition) && Within(p.y, 0, kMaxPosition))) {
      errors_.Add(PointerJoin(NodePointer(&o), "position"),
                  "world position (" + Number(p.x) + ", " + Number(p.y) + ") is beyond " +
                      Number(kMaxPosition) + " units from the origin on an axis");
      // Leaves the subtree unvisited, so its parts are missing from the total; the load has
      // already failed by then.
      return;
    }
    if (!(Within(s.x, kMinScale, kMaxScale) && Within(s.y, kMinScale, kMaxScale))) {
      errors_.Add(PointerJoin(NodePointer(&o), "scale"), "world scale (" + Number(s.x) + ", " + Number(s.y) +
                                                             ") is outside " + Number(kMinScale) + " to " +
                                                             Number(kMaxScale) + " on an axis");
      return;
    }
    for (size_t i = 0; i < o.componentCount(); ++i) {
      Component* c = o.component(i);
      if (dynamic_cast<Body*>(c)) ++parts;
      auto* col = dynamic_cast<Collider*>(c);
      if (!col) continue;
      ++parts;
      // Sign is dropped because a mirrored node has a negative scale, which would turn a valid
      // size negative and fail the check below.
      const float sx = std::fabs(s.x), sy = std::fabs(s.y);
      const std::string ptr = ComponentPointer(c, o);
      // Sizes and radii are > lo (>= 0 for an edge's radius); offsets and points have a sign.
      auto extent = [&](const char* field, float v, float lo, bool signedValue = false) {
        if (!Within(v, lo, kMaxExtent) || (!signedValue && v < 0))
          errors_.Add(PointerJoin(ptr, field), std::string(field) + " of " + Number(v) +
                                                   " world units is outside " + Number(lo) + " to " +
                                                   Number(kMaxExtent));
      };
      // Only the magnitude matters for an offset, so the lower limit is 0 and negative values
      // pass.
      extent("offset", col->offset().x * sx, 0, true);
      extent("offset", col->offset().y * sy, 0, true);
      if (auto* b = dynamic_cast<BoxCollider*>(c)) {
        extent("size", b->size().x * sx, kMinExtent);
        extent("size", b->size().y * sy, kMinExtent);
      } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        extent("size", cap->size().x * sx, kMinExtent);
        extent("size", cap->size().y * sy, kMinExtent);
      } else if (auto* ci = dynamic_cast<CircleCollider*>(c)) {
        // A circle is measured by the larger axis: radius 0.5 at scale (2, 3) counts as 1.5.
        extent("radius", ci->radius() * std::max(sx, sy), kMinExtent);
      } else if (auto* pc = dynamic_cast<PolygonCollider*>(c)) {
        extent("points", Farthest(pc->points(), sx, sy), 0, true);
      } else if (auto* ec = dynamic_cast<EdgeCollider*>(c)) {
        extent("points", Farthest(ec->points(), sx, sy), 0, true);
        // Zero is allowed for an edge's radius, unlike for the sizes above; a negative one is
        // refused.
        extent("edgeRadius", ec->edgeRadius() * std::max(sx, sy), 0);
      }
    }
    for (size_t i = 0; i < o.childCount(); ++i) CheckNode(*o.child(i), parts);
  }

  // Accepts a layer name or a number from 0 to 31. `layer` may have been written even when this
  // returns false, so callers must use it only on true.
  bool ReadLayer(const Json& v, const std::string& ptr, int& layer) {
    if (v.is_string()) {
      const std::string& name = v.get_ref<const std::string&>();
      if (auto n = assets_.LayerByName(name)) {
        layer = *n;
        return true;
      }
      errors_.Add(ptr, "unknown layer \"" + name + "\" (layers: " + Joined(assets_.LayerNames()) + ")");
      return false;
    }
    if (detail::ReadInt(v, layer)) {
      if (layer >= 0 && layer <= 31) return true;
      errors_.Add(ptr, "layer " + std::to_string(layer) + " out of range 0..31");
      return false;
    }
    errors_.Add(ptr, "expected a layer number 0..31 or a layer name, got " + Describe(v));
    return false;
  }

  void RegisterId(const Json& idj, const std::string& ptr, const std::string& nodePtr, GameObject& o,
                  const Template* prefab, const detail::RemapTable& remap) {
    // '/' is kept for joined names: an id "a/b" could otherwise collide with the inner id "b" of
    // an instance "a".
    if (!idj.is_string() || idj.get_ref<const std::string&>().empty() ||
        idj.get_ref<const std::string&>().find('/') != std::string::npos) {
      errors_.Add(ptr, "expected an id: a non-empty string without '/', got " + Describe(idj));
      return;
    }
    const std::string& id = idj.get_ref<const std::string&>();
    // The first holder keeps the id, and the message names its place. References then resolve to
    // that node, though the load fails anyway.
    if (auto it = ids_.find(id); it != ids_.end()) {
      errors_.Add(ptr, "duplicate id \"" + id + "\" (also at " + it->second.pointer + ")");
      return;
    }
    // An instance "door1" whose prefab has the id "hinge" also registers "door1/hinge". The
    // prefab's table already holds the joined names of its own instances, so deeper levels come
    // out as "door1/lock/pin".
    ids_[id] = {&o, nodePtr};
    // The instance's inner nodes are reachable from this file as "instanceId/innerId".
    if (prefab)
      for (auto& [inner, obj] : prefab->ids_)
        if (auto m = remap.find(obj); m != remap.end())
          ids_[id + "/" + inner] = {static_cast<GameObject*>(m->second), nodePtr};
  }

  // Finds the copy each key addresses and applies the entry to it. An unknown target is reported
  // and skipped, so the other entries are still checked.
  void ApplyOverrides(const Json& ov, const std::string& ptr, GameObject& instanceRoot,
                      const Template& prefab, const detail::RemapTable& remap) {
    if (!ov.is_object()) {
      errors_.Add(ptr, "expected an object of node overrides by id or name path, got " + Describe(ov));
      return;
    }
    for (auto it = ov.begin(); it != ov.end(); ++it) {
      const std::string& key = it.key();
      std::string kp = PointerJoin(ptr, key);
      GameObject* target = nullptr;
      if (key == ".") {
        target = &instanceRoot;
      } else if (auto id = prefab.ids_.find(key); id != prefab.ids_.end()) {
        if (auto m = remap.find(id->second); m != remap.end()) target = static_cast<GameObject*>(m->second);
      } else if (!key.empty()) {
        // Name paths start below the instance's root. An empty key gets no lookup and ends in the
        // error that follows.
        target = instanceRoot.FindChild(key);
      }
      if (!target) {
        errors_.Add(
            kp, "no node \"" + key + "\" in prefab \"" + prefab.path() +
                    "\" (give an id of that file, a name path such as \"Body/Head\", or \".\" for its root)");
        continue;
      }
      const Json& body = it.value();
      if (!body.is_object()) {
        errors_.Add(kp, "expected an object of node keys, got " + Describe(body));
        continue;
      }
      for (auto k = body.begin(); k != body.end(); ++k)
        if (!Contains(kOverrideKeys, k.key()))
          errors_.Add(PointerJoin(kp, k.key()),
                      "unknown override key \"" + k.key() + "\" (keys: " + Joined(kOverrideKeys) + ")");
      ApplyProperties(body, kp, *target);
      if (auto comps = body.find("components"); comps != body.end())
        OverrideComponents(*comps, PointerJoin(kp, "components"), *target, prefab);
    }
  }

  // Each entry addresses an existing component by class: the first entry of a class the first
  // component of it, a second entry of the same class the second, and so on.
  void OverrideComponents(const Json& list, const std::string& ptr, GameObject& o, const Template& prefab) {
    if (!list.is_array()) {
      errors_.Add(ptr, "expected an array of components, got " + Describe(list));
      return;
    }
    // How many entries of each class this list has used so far, which is the index of the
    // component the next one addresses.
    std::vector<std::pair<std::string, int>> seen;
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& entry = list[i];
      std::string ep = PointerJoin(ptr, i);
      std::string type;
      if (!ComponentType(entry, ep, type)) continue;
      auto s = std::find_if(seen.begin(), seen.end(), [&](auto& p) { return p.first == type; });
      if (s == seen.end()) s = seen.insert(seen.end(), {type, 0});
      int wanted = s->second++;
      Component* found = nullptr;
      int n = 0;
      // `n` counts matching components passed. With two BoxCollider entries and one such
      // component, the second entry wants index 1, finds nothing and leaves n at 1, which gives
      // "only 1 component(s)". When n stays 0 the class is absent altogether.
      for (size_t c = 0; c < o.componentCount() && !found; ++c)
        if (o.component(c)->TypeName() == type && n++ == wanted) found = o.component(c);
      if (!found) {
        errors_.Add(
            PointerJoin(ep, "type"),
            "node \"" + o.name() + "\" of prefab \"" + prefab.path() + "\" has " +
                (n == 0 ? "no component " + type : "only " + std::to_string(n) + " component(s) " + type));
        continue;
      }
      ReadEnabled(entry, ep, *found);
      // The fields are read over the values copied from the prefab, so an entry need only list
      // what differs.
      pending_.push_back({found, &entry, ep});
    }
  }

  // Creates new components in file order, by class name. A faulty entry is skipped with its error
  // and the rest still go on.
  void AddComponents(const Json& list, const std::string& ptr, GameObject& o) {
    if (!list.is_array()) {
      errors_.Add(ptr, "expected an array of components, got " + Describe(list));
      return;
    }
    const ComponentRegistry& registry = ComponentRegistry::Get();
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& entry = list[i];
      std::string ep = PointerJoin(ptr, i);
      std::string type;
      if (!ComponentType(entry, ep, type)) continue;
      std::unique_ptr<Component> c = registry.Create(type);
      if (!c) {
        errors_.Add(PointerJoin(ep, "type"), "unknown component class \"" + type + "\"" + Suggestion(type));
        continue;
      }
      // The object takes ownership here, so the raw pointer is kept for the enabled flag and the
      // later field pass.
      Component* raw = o.AddComponent(std::move(c));
      // Read at once, since a flag needs no ids, unlike the fields queued next.
      ReadEnabled(entry, ep, *raw);
      pending_.push_back({raw, &entry, ep});
    }
  }

  // Extracts the class name without checking that the class exists; the two callers do that in
  // their own way, by the registry or by the node's present components. On false the entry has
  // been reported and must be skipped.
  bool ComponentType(const Json& entry, const std::string& ep, std::string& type) {
    if (!entry.is_object()) {
      errors_.Add(ep, "expected a component object {\"type\": \"ClassName\", ...}, got " + Describe(entry));
      return false;
    }
    auto t = entry.find("type");
    if (t == entry.end()) {
      errors_.Add(ep, "missing \"type\" (the component class name)");
      return false;
    }
    if (!t->is_string()) {
      errors_.Add(PointerJoin(ep, "type"), "expected a component class name, got " + Describe(*t));
      return false;
    }
    type = t->get<std::string>();
    return true;
  }

  void ReadEnabled(const Json& entry, const std::string& ep, Component& c) {
    auto e = entry.find("enabled");
    // With no "enabled" key the flag stays as it is, which in an override means the prefab's
    // setting.
    if (e == entry.end()) return;
    if (e->is_boolean())
      c.SetEnabled(e->get<bool>());
    else
      errors_.Add(PointerJoin(ep, "enabled"), "expected true or false, got " + Describe(*e));
  }

  static std::string Suggestion(const std::string& type) {
    std::string best;
    // With a strict comparison against 3, names up to two edits away qualify: "Colider" suggests
    // "Collider" at distance 1. Of equally close names the first one met is kept.
    size_t bestDistance = 3;  // only close misspellings
    for (const std::string& name : ComponentRegistry::Get().Names()) {
      size_t d = EditDistance(type, name);
      if (d < bestDistance) {
        bestDistance = d;
        best = name;
      }
    }
    return best.empty() ? "" : " (did you mean " + best + "?)";
  }

  Assets& assets_;
  detail::LoadSession& session_;
  std::string path_;
  std::filesystem::path file_;
  detail::LoadErrors errors_;
  std::unordered_map<const GameObject*, std::string> nodePointers_;
  std::unordered_map<const Component*, std::string> componentPointers_;
  // Dropped with the loader when Run fails, taking the half-built prototype scene with it. On
  // success the caller gets it as const.
  std::shared_ptr<Template> tmpl_;
  std::unordered_map<std::string, IdEntry> ids_;
  // Filled during BuildNode and emptied by nobody; its raw pointers refer to components owned by
  // the prototype scene and to entries of Run's document.
  std::vector<Pending> pending_;
  std::vector<std::shared_ptr<const Template>> prefabs_;
};

namespace detail {

// A fresh loader for each file keeps its ids and queued components apart from those of other
// files; only the session is shared between them.
std::shared_ptr<const Template> LoadTemplateFile(Assets& assets, LoadSession& session,
                                                 const std::string& path, const std::filesystem::path& file) {
  TemplateLoader loader(assets, session, path, file);
  return loader.Run();
}

}  // namespace detail
}  // namespace ink
