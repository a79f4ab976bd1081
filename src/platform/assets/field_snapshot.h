// A copy of an object's reflected field values, taken through its Reflect and written into another
// instance of the same class. Cloning uses it; reference targets can be mapped on the way in, so
// that a copied tree points at its own copies.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/scene/component.h"

namespace ink {

class FieldSnapshot {
 public:
  // Calls Reflect on the object whose fields are read or written.
  using ReflectFn = std::function<void(FieldVisitor&)>;
  // Given a reference target of the source, returns what the copy points at (nullptr: nothing).
  using RefMap = std::function<Object*(Object* original)>;

  static FieldSnapshot Take(Component& source);
  static FieldSnapshot Take(const ReflectFn& reflect);

  // Writes every value into `target`, which must be of the source's class. Without a map,
  // references keep their targets. Returns false (and logs) when the fields visited do not match
  // the snapshot, which only a Reflect that differs between instances of one class can cause.
  bool Apply(Component& target, const RefMap& map = nullptr) const;
  bool Apply(const ReflectFn& reflect, const RefMap& map = nullptr) const;

  size_t size() const { return values_.size(); }
  size_t referenceCount() const;

 private:
  friend class SnapshotTaker;
  friend class SnapshotApplier;
  struct EnumValue {
    int value;
  };
  struct RefValue {
    Ref<Object> target;
  };
  struct ListValue {
    size_t size;
  };
  using Value =
      std::variant<bool, int, float, std::string, Vec2, Vec3, Color, EnumValue, RefValue, ListValue>;
  std::vector<Value> values_;  // in visit order; a list's size comes before its elements
};

}  // namespace ink
