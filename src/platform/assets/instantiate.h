// Making copies: of a loaded template, or of a live object with its subtree. Every copy is built
// inside a Scene::ConstructionScope, so all fields and references are set before any Awake, and
// Awake then runs in tree order (parents before children, components in order).
#pragma once
#include "platform/assets/template.h"
#include "platform/core/math.h"

namespace ink {

class GameObject;
class Scene;

// A copy of the template under `parent` (nullptr: at the scene root) with the local position,
// rotation and scale the file gives its root. Returns the new root; nullptr (logged) when `parent`
// belongs to another scene.
GameObject* Instantiate(const Template& source, Scene& scene, GameObject* parent = nullptr);
// The same with the root placed at a position and rotation local to `parent`, before any Awake.
GameObject* Instantiate(const Template& source, Scene& scene, GameObject* parent, Vec3 localPosition,
                        Quat localRotation);

// A copy of `original` and its subtree under `parent` (nullptr: at the root of the original's
// scene), keeping the original's local transform values. Names, tags, layers, active flags,
// components (created by class name) and every reflected field are copied. References that point
// inside the copied subtree point at the copies; references outside keep their targets.
GameObject* Instantiate(GameObject& original, GameObject* parent = nullptr);
GameObject* Instantiate(GameObject& original, GameObject* parent, Vec3 localPosition, Quat localRotation);
// The same into another scene; references outside the subtree are then cleared.
GameObject* Instantiate(GameObject& original, Scene& scene, GameObject* parent);

}  // namespace ink
