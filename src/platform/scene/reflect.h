// Field reflection: each component lists its editable fields once in Reflect(FieldVisitor&).
// The same list serves loading from templates, cloning with reference remapping and debug output.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/object.h"

namespace ink {

class GameObject;
class Component;
class FieldVisitor;

// A reference field seen without its static type.
class RefSlot {
 public:
  virtual ~RefSlot() = default;
  virtual Object* Get() const = 0;
  // Points the field at `target` (a GameObject or a Component). A component field given an object
  // takes that object's first component of the field's type. Returns false when nothing fits.
  virtual bool Set(Object* target) = 0;
  virtual void Clear() = 0;
  virtual const char* TargetKind() const = 0;  // "GameObject" or the component class name
};

// A list field: elements are visited one by one as unnamed fields.
class ListSlot {
 public:
  virtual ~ListSlot() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t n) = 0;
  virtual void VisitElement(size_t i, FieldVisitor& v) = 0;
};

// A nested plain struct with its own Reflect(FieldVisitor&).
class StructSlot {
 public:
  virtual ~StructSlot() = default;
  virtual void VisitFields(FieldVisitor& v) = 0;
};

// An enum seen as an int with optional value names (index = value).
struct EnumSlot {
  int value = 0;
  std::span<const char* const> names;
};

template <class E>
struct EnumNames {
  static constexpr std::span<const char* const> names{};
};
// Declares the names of an enum's values 0..n-1 for templates: INK_ENUM_NAMES(BodyType, "Dynamic", ...)
#define INK_ENUM_NAMES(E, ...)                                 \
  template <>                                                  \
  struct ink::EnumNames<E> {                                   \
    static constexpr const char* list[] = {__VA_ARGS__};       \
    static constexpr std::span<const char* const> names{list}; \
  }

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) {
  t.Reflect(v);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Visit(std::string_view name, bool& v) = 0;
  virtual void Visit(std::string_view name, int& v) = 0;
  virtual void Visit(std::string_view name, float& v) = 0;
  virtual void Visit(std::string_view name, std::string& v) = 0;
  virtual void Visit(std::string_view name, Vec2& v) = 0;
  virtual void Visit(std::string_view name, Vec3& v) = 0;
  virtual void Visit(std::string_view name, Color& v) = 0;
  virtual void Visit(std::string_view name, EnumSlot& v) = 0;
  virtual void Visit(std::string_view name, RefSlot& v) = 0;
  virtual void Visit(std::string_view name, ListSlot& v) = 0;
  virtual void Visit(std::string_view name, StructSlot& v) = 0;

  // The one entry point components use: v.Field("speed", speed);
  template <class T>
  void Field(std::string_view name, T& value);
};

namespace detail {

template <class T>
class TypedRefSlot final : public RefSlot {
 public:
  explicit TypedRefSlot(Ref<T>& ref) : ref_(ref) {}
  Object* Get() const override { return ref_.get(); }
  bool Set(Object* target) override;  // defined in game_object.h, which knows GameObject
  void Clear() override { ref_.Reset(); }
  const char* TargetKind() const override;

 private:
  Ref<T>& ref_;
};

template <class V>
class VectorSlot final : public ListSlot {
 public:
  explicit VectorSlot(V& v) : v_(v) {}
  size_t Size() const override { return v_.size(); }
  void Resize(size_t n) override { v_.resize(n); }
  void VisitElement(size_t i, FieldVisitor& visitor) override { visitor.Field("", v_[i]); }

 private:
  V& v_;
};

template <class S>
class TypedStructSlot final : public StructSlot {
 public:
  explicit TypedStructSlot(S& s) : s_(s) {}
  void VisitFields(FieldVisitor& v) override { s_.Reflect(v); }

 private:
  S& s_;
};

}  // namespace detail

template <class T>
void FieldVisitor::Field(std::string_view name, T& value) {
  if constexpr (IsRef<T>::value) {
    detail::TypedRefSlot slot(value);
    Visit(name, static_cast<RefSlot&>(slot));
  } else if constexpr (IsVector<T>::value) {
    detail::VectorSlot slot(value);
    Visit(name, static_cast<ListSlot&>(slot));
  } else if constexpr (std::is_enum_v<T>) {
    EnumSlot slot{static_cast<int>(value), EnumNames<T>::names};
    Visit(name, slot);
    value = static_cast<T>(slot.value);
  } else if constexpr (Reflectable<T>) {
    detail::TypedStructSlot slot(value);
    Visit(name, static_cast<StructSlot&>(slot));
  } else {
    Visit(name, value);
  }
}

}  // namespace ink
