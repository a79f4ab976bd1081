// Snapshot and apply visitors: one value per visited field, lists as a size then their elements,
// structs as their fields in place.
#include "platform/assets/field_snapshot.h"

#include "platform/core/log.h"

namespace ink {

// Copies field values from one object to another by running Reflect twice with different visitors.
// The taker appends values to a flat vector and the applier reads them back with a cursor, so
// visit order is the only link between a value and its field. Names are not stored; they serve to
// report where the two visits diverge. The first mismatch stops all further writes, and Apply logs
// it and returns false.
class SnapshotTaker final : public FieldVisitor {
 public:
  explicit SnapshotTaker(std::vector<FieldSnapshot::Value>& out) : out_(out) {}
  void Visit(std::string_view, bool& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, int& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, float& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, std::string& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, Vec2& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, Vec3& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, Color& v) override { out_.emplace_back(v); }
  // Wrapped in its own type, so that an enum's value cannot be taken for a plain int field when
  // applied.
  void Visit(std::string_view, EnumSlot& v) override { out_.emplace_back(FieldSnapshot::EnumValue{v.value}); }
  void Visit(std::string_view, RefSlot& v) override {
    // The original target is stored unmapped. Mapping waits until Apply, so one snapshot can serve
    // many copies.
    out_.emplace_back(FieldSnapshot::RefValue{Ref<Object>(v.Get())});
  }
  void Visit(std::string_view, ListSlot& v) override {
    size_t n = v.Size();
    // The size goes first because the applier must resize the list before it can visit elements. A
    // list of ints 4 and 7 is stored as ListValue{2}, 4, 7.
    out_.emplace_back(FieldSnapshot::ListValue{n});
    for (size_t i = 0; i < n; ++i) v.VisitElement(i, *this);
  }
  void Visit(std::string_view, StructSlot& v) override { v.VisitFields(*this); }

 private:
  std::vector<FieldSnapshot::Value>& out_;
};

// Good for a single pass, since the cursor is never rewound. It keeps references to the values and
// the map, so both must outlive it.
class SnapshotApplier final : public FieldVisitor {
 public:
  SnapshotApplier(const std::vector<FieldSnapshot::Value>& values, const FieldSnapshot::RefMap& map)
      : values_(values), map_(map) {}
  // Values left over count as a failure too. No field has failed in that case, so mismatch() is
  // empty.
  bool ok() const { return ok_ && next_ == values_.size(); }
  std::string_view mismatch() const { return mismatch_; }

  void Visit(std::string_view n, bool& v) override { Plain(n, v); }
  void Visit(std::string_view n, int& v) override { Plain(n, v); }
  void Visit(std::string_view n, float& v) override { Plain(n, v); }
  void Visit(std::string_view n, std::string& v) override { Plain(n, v); }
  void Visit(std::string_view n, Vec2& v) override { Plain(n, v); }
  void Visit(std::string_view n, Vec3& v) override { Plain(n, v); }
  void Visit(std::string_view n, Color& v) override { Plain(n, v); }
  void Visit(std::string_view n, EnumSlot& v) override {
    if (auto* e = Next<FieldSnapshot::EnumValue>(n)) v.value = e->value;
  }
  void Visit(std::string_view n, RefSlot& v) override {
    auto* r = Next<FieldSnapshot::RefValue>(n);
    if (!r) return;
    Object* target = r->target.get();
    // The map sees only non-null targets, and an empty map leaves the target as it is.
    if (target && map_) target = map_(target);
    if (!target) {
      v.Clear();
    } else if (!v.Set(target)) {
      // A target that Set refuses ends as a cleared reference, so the field does not keep what it
      // held before.
      v.Clear();
    }
  }
  void Visit(std::string_view n, ListSlot& v) override {
    auto* l = Next<FieldSnapshot::ListValue>(n);
    if (!l) return;
    v.Resize(l->size);
    // Stops at the first mismatch, since the cursor no longer lines up with the remaining
    // elements.
    for (size_t i = 0; i < l->size && ok_; ++i) v.VisitElement(i, *this);
  }
  void Visit(std::string_view, StructSlot& v) override { v.VisitFields(*this); }

 private:
  template <class T>
  const T* Next(std::string_view name) {
    if (!ok_) return nullptr;
    // The cursor moves only on a match. If the snapshot holds an int and a float but the visits
    // ask for an int and a string, the second request fails; later ones return null above, so
    // mismatch_ keeps the first failing name.
    if (next_ >= values_.size() || !std::holds_alternative<T>(values_[next_])) {
      ok_ = false;
      mismatch_ = name;
      return nullptr;
    }
    return &std::get<T>(values_[next_++]);
  }
  template <class T>
  void Plain(std::string_view name, T& v) {
    if (const T* x = Next<T>(name)) v = *x;
  }

  const std::vector<FieldSnapshot::Value>& values_;
  const FieldSnapshot::RefMap& map_;
  size_t next_ = 0;
  bool ok_ = true;
  std::string mismatch_;
};

FieldSnapshot FieldSnapshot::Take(Component& source) {
  FieldSnapshot s;
  SnapshotTaker taker(s.values_);
  source.Reflect(taker);
  return s;
}

FieldSnapshot FieldSnapshot::Take(const ReflectFn& reflect) {
  FieldSnapshot s;
  SnapshotTaker taker(s.values_);
  reflect(taker);
  return s;
}

// There is no rollback: fields visited before a mismatch keep their new values when this returns
// false.
bool FieldSnapshot::Apply(Component& target, const RefMap& map) const {
  SnapshotApplier applier(values_, map);
  target.Reflect(applier);
  if (!applier.ok()) {
    Log::Error("assets", "field values of ", target.TypeName(), " do not fit its fields (at \"",
               applier.mismatch(), "\"); Reflect must visit the same fields on every instance");
  }
  return applier.ok();
}

bool FieldSnapshot::Apply(const ReflectFn& reflect, const RefMap& map) const {
  SnapshotApplier applier(values_, map);
  reflect(applier);
  if (!applier.ok())
    Log::Error("assets", "field values do not fit the fields visited (at \"", applier.mismatch(), "\")");
  return applier.ok();
}

size_t FieldSnapshot::referenceCount() const {
  size_t n = 0;
  // References inside lists and structs count one by one, and so do null ones.
  for (auto& v : values_) n += std::holds_alternative<RefValue>(v);
  return n;
}

}  // namespace ink
