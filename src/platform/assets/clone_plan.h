// Internal to the assets module: the recipe for copying an object tree, flattened parents first.
// A template keeps one for its prototype; cloning a live object builds one and runs it at once.
#pragma once
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/assets/field_snapshot.h"
#include "platform/core/math.h"

namespace ink {

class GameObject;
class Scene;

namespace detail {

struct ClonePlan {
  struct Comp {
    std::string type;
    bool enabled = true;
    const Component* source = nullptr;
    FieldSnapshot fields;
  };
  struct Node {
    int parent = -1;  // index into nodes; -1 for the root
    const GameObject* source = nullptr;
    std::string name, tag;
    int layer = 0;
    bool active = true;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    std::vector<Comp> comps;
  };
  std::vector<Node> nodes;  // depth first, parents before children; nodes[0] is the root
  size_t componentCount = 0;
  // Every source object and component with its slot (nodes first, then components in order),
  // sorted by address: finding a reference's copy needs no hash table per copy made.
  std::vector<std::pair<const Object*, uint32_t>> slots;
};

// Source objects and components to their copies.
using RemapTable = std::unordered_map<const Object*, Object*>;

// Records the subtree of `root`. Objects and components being destroyed are left out; so are
// components whose class is not registered (logged), since nothing could create them again.
ClonePlan BuildClonePlan(GameObject& root);

// Creates the copy under `parent` (nullptr: at the scene root). Call inside a ConstructionScope of
// `scene`. References to sources inside the plan go to their copies; others keep their target when
// `keepOutsideRefs`, else they are cleared. Fills `remap` when given.
GameObject* ExecuteClonePlan(const ClonePlan& plan, Scene& scene, GameObject* parent, bool keepOutsideRefs,
                             RemapTable* remap = nullptr);

}  // namespace detail
}  // namespace ink
