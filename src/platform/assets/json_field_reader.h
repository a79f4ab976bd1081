// Internal to the assets module (the only one that sees nlohmann::json): error lines with JSON
// pointers, value readers for the template format, and the visitor that reads a JSON object into
// reflected fields.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/reflect.h"

namespace ink::detail {

using Json = nlohmann::json;

// Collects "file: /pointer: reason" lines for one file.
class LoadErrors {
 public:
  LoadErrors(std::string file, std::vector<std::string>& out) : file_(std::move(file)), out_(out) {}
  void Add(std::string_view pointer, std::string_view reason);
  size_t count() const { return count_; }

 private:
  std::string file_;
  std::vector<std::string>& out_;
  size_t count_ = 0;
};

// JSON pointer pieces (RFC 6901: '~' and '/' in keys are escaped).
std::string PointerJoin(std::string_view base, std::string_view key);
std::string PointerJoin(std::string_view base, size_t index);

// A short description of a value for "expected ..., got ..." messages.
std::string Describe(const Json& j);

bool ReadNumber(const Json& j, float& out);  // any finite number within float range
bool ReadInt(const Json& j, int& out);       // an integral number within int range
bool ReadVec2(const Json& j, Vec2& out);     // [x, y]
bool ReadVec3(const Json& j, Vec3& out);     // [x, y] (z kept) or [x, y, z]
bool ReadColor(const Json& j, Color& out);   // [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA"

// Finds the object a reference id names, or nullptr.
using RefResolver = std::function<GameObject*(std::string_view id)>;

// Reads the keys present in one JSON object into the fields its owner's Reflect visits; fields
// absent from the object keep their values. Reports wrong types, unknown keys (listing the known
// fields) and references that name nothing or a node without a fitting component.
class JsonFieldReader final : public FieldVisitor {
 public:
  JsonFieldReader(LoadErrors& errors, const RefResolver& resolve) : errors_(errors), resolve_(resolve) {}

  // `reserved` keys belong to the caller (a component entry's "type" and "enabled").
  void Read(const Json& object, std::string pointer, const std::function<void(FieldVisitor&)>& reflect,
            std::string_view owner, std::vector<std::string_view> reserved = {});

  void Visit(std::string_view name, bool& v) override;
  void Visit(std::string_view name, int& v) override;
  void Visit(std::string_view name, float& v) override;
  void Visit(std::string_view name, std::string& v) override;
  void Visit(std::string_view name, Vec2& v) override;
  void Visit(std::string_view name, Vec3& v) override;
  void Visit(std::string_view name, Color& v) override;
  void Visit(std::string_view name, EnumSlot& v) override;
  void Visit(std::string_view name, RefSlot& v) override;
  void Visit(std::string_view name, ListSlot& v) override;
  void Visit(std::string_view name, StructSlot& v) override;

 private:
  struct Frame {
    const Json* json;
    std::string pointer;
    bool element;                    // a list element: the value itself, reached by an unnamed visit
    std::vector<std::string> known;  // names visited in an object frame
    std::vector<std::string_view> reserved;
  };
  // The value for a visit, or nullptr when the key is absent (the field keeps its value).
  const Json* Enter(std::string_view name, std::string& pointer);
  void ReadObject(const Json& object, std::string pointer, const std::function<void(FieldVisitor&)>& reflect,
                  std::string_view owner, std::vector<std::string_view> reserved);
  void Error(const std::string& pointer, std::string_view reason) { errors_.Add(pointer, reason); }

  LoadErrors& errors_;
  const RefResolver& resolve_;
  std::vector<Frame> frames_;
};

}  // namespace ink::detail
