// JSON values into reflected fields, with a precise message for everything that does not fit.
#include "platform/assets/json_field_reader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/scene/game_object.h"

namespace ink::detail {

// Converts JSON into typed fields through the visitor interface. ReadObject pushes a frame for one
// JSON object and runs the owner's reflect function; each Visit overload then asks Enter for the
// value under its name and converts it. A list pushes one element frame per item and a struct goes
// back into ReadObject, so the frame stack follows the nesting of the value being read. The plain
// value readers only return false on a misfit; the Visit overloads add the message with its JSON
// pointer. Reading goes on after an error, so a caller learns of failure from the LoadErrors
// count.
void LoadErrors::Add(std::string_view pointer, std::string_view reason) {
  std::string line = file_;
  line += ": ";
  if (!pointer.empty()) {
    line += pointer;
    line += ": ";
  }
  line += reason;
  out_.push_back(std::move(line));
  ++count_;
}

std::string PointerJoin(std::string_view base, std::string_view key) {
  std::string out(base);
  out += '/';
  // Escaping in one pass keeps the '~' it writes from being escaped again: the key "a/b~c" becomes
  // "a~1b~0c".
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string PointerJoin(std::string_view base, size_t index) {
  std::string out(base);
  out += '/';
  out += std::to_string(index);
  return out;
}

std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::object:
      return j.empty() ? "an empty object" : "an object";
    case Json::value_t::array:
      return j.empty() ? "an empty array" : "an array of " + std::to_string(j.size());
    case Json::value_t::null:
      return "null";
    default:
      break;
  }
  std::string s = j.dump();
  // 37 bytes and three dots keep a cut value at 40 bytes, so a long string cannot flood the
  // message.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

bool ReadNumber(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Checked before the cast, since converting a double outside float's range is undefined. 1e39 is
  // a finite double but above FLT_MAX (about 3.4e38), so it is refused and `out` stays as it was.
  if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
  out = float(d);
  return true;
}

bool ReadInt(const Json& j, int& out) {
  if (j.is_number_integer()) {
    // The parser stores non-negative integers as unsigned 64-bit. Read as signed,
    // 18446744073709551615 would wrap to -1 and pass the range test, so this case has its own
    // comparison.
    if (j.is_number_unsigned()) {
      auto u = j.get<uint64_t>();
      if (u > uint64_t(INT_MAX)) return false;
      out = int(u);
      return true;
    }
    auto i = j.get<int64_t>();
    if (i < INT_MIN || i > INT_MAX) return false;
    out = int(i);
    return true;
  }
  if (j.is_number_float()) {  // 3.0 is an integer written with a point
    double d = j.get<double>();
    // The tests come before the cast, which is undefined outside int's range. 3.5 differs from its
    // floor and 1e10 exceeds INT_MAX, so both are refused.
    if (d != std::floor(d) || d < double(INT_MIN) || d > double(INT_MAX)) return false;
    out = int(d);
    return true;
  }
  return false;
}

namespace {

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& count) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  // Holds four values, so `maxCount` must not exceed 4. `out` is written only after every element
  // has converted, and entries past the array's length keep what the caller put there; ReadVec3
  // and ReadColor rely on that for their defaults.
  float tmp[4];
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadNumber(j[i], tmp[i])) return false;
  std::copy(tmp, tmp + j.size(), out);
  count = j.size();
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ReadVec2(const Json& j, Vec2& out) {
  float v[2];
  size_t n;
  if (!ReadFloats(j, v, 2, 2, n)) return false;
  out = {v[0], v[1]};
  return true;
}

bool ReadVec3(const Json& j, Vec3& out) {
  // Seeding z from `out` is what keeps it for the short form: [1, 2] read over (7, 8, 5) gives (1,
  // 2, 5).
  float v[3] = {0, 0, out.z};
  size_t n;
  if (!ReadFloats(j, v, 2, 3, n)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool ReadColor(const Json& j, Color& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    // `i` steps over digit pairs behind the '#', and i / 2 is the channel. "#FF8000" runs with i =
    // 0, 2, 4 and gives 1, 128/255 and 0; alpha keeps its 1 because only the nine-character form
    // reaches i = 6.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return false;
      c[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  // Array channels are taken as they are, with no limit to 0..1. Three numbers leave alpha at 1.
  float v[4] = {0, 0, 0, 1};
  size_t n;
  if (!ReadFloats(j, v, 3, 4, n)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

void JsonFieldReader::Read(const Json& object, std::string pointer,
                           const std::function<void(FieldVisitor&)>& reflect, std::string_view owner,
                           std::vector<std::string_view> reserved) {
  frames_.clear();
  ReadObject(object, std::move(pointer), reflect, owner, std::move(reserved));
}

void JsonFieldReader::ReadObject(const Json& object, std::string pointer,
                                 const std::function<void(FieldVisitor&)>& reflect, std::string_view owner,
                                 std::vector<std::string_view> reserved) {
  if (!object.is_object()) {
    Error(pointer, "expected an object of " + std::string(owner) + " fields, got " + Describe(object));
    return;
  }
  // The frame must be on the stack before reflect runs, because Enter takes its object from the
  // top. `known` starts empty and fills up as fields are visited.
  frames_.push_back({&object, pointer, false, {}, std::move(reserved)});
  reflect(*this);
  Frame frame = std::move(frames_.back());
  frames_.pop_back();
  // Runs after reflect because only then is `known` complete. A key "sped" beside a visited field
  // "speed" is reported with "speed" in the list of fields.
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(frame.reserved.begin(), frame.reserved.end(), key) != frame.reserved.end()) continue;
    if (std::find(frame.known.begin(), frame.known.end(), key) != frame.known.end()) continue;
    std::string reason = "unknown field \"" + key + "\" of " + std::string(owner);
    if (frame.known.empty()) {
      reason += " (it has no fields)";
    } else {
      reason += " (fields: ";
      for (size_t i = 0; i < frame.known.size(); ++i) reason += (i ? ", " : "") + frame.known[i];
      reason += ")";
    }
    Error(PointerJoin(pointer, key), reason);
  }
}

// Finds the value for one visit in the top frame and sets `pointer` only when it returns one. A
// null result is no error: the Visit overload returns and the field keeps its value.
const Json* JsonFieldReader::Enter(std::string_view name, std::string& pointer) {
  if (frames_.empty()) return nullptr;
  Frame& f = frames_.back();
  // An element frame already holds the value itself, so the visit's name is not looked up.
  if (f.element) {
    pointer = f.pointer;
    return f.json;
  }
  // A component's own "type"/"enabled" are never read as fields, even by a class naming one so.
  if (std::find(f.reserved.begin(), f.reserved.end(), name) != f.reserved.end()) return nullptr;
  // Recorded before the lookup, so fields absent from the file still appear in the unknown-key
  // message.
  f.known.emplace_back(name);
  auto it = f.json->find(std::string(name));
  if (it == f.json->end()) return nullptr;
  pointer = PointerJoin(f.pointer, name);
  return &*it;
}

void JsonFieldReader::Visit(std::string_view name, bool& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  if (j->is_boolean())
    v = j->get<bool>();
  else
    Error(p, "expected true or false, got " + Describe(*j));
}

void JsonFieldReader::Visit(std::string_view name, int& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  if (!ReadInt(*j, v)) Error(p, "expected an integer, got " + Describe(*j));
}

void JsonFieldReader::Visit(std::string_view name, float& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  if (!ReadNumber(*j, v)) Error(p, "expected a number, got " + Describe(*j));
}

void JsonFieldReader::Visit(std::string_view name, std::string& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  if (j->is_string())
    v = j->get<std::string>();
  else
    Error(p, "expected a string, got " + Describe(*j));
}

void JsonFieldReader::Visit(std::string_view name, Vec2& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  if (!ReadVec2(*j, v)) Error(p, "expected [x, y], got " + Describe(*j));
}

void JsonFieldReader::Visit(std::string_view name, Vec3& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  if (!ReadVec3(*j, v)) Error(p, "expected [x, y] or [x, y, z], got " + Describe(*j));
}

void JsonFieldReader::Visit(std::string_view name, Color& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  if (!ReadColor(*j, v)) Error(p, "expected [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\", got " + Describe(*j));
}

// Accepts a listed name or its index: with names Left and Right, "Right" and 1 both store 1, while
// 2 is refused. A slot without names takes any integer from 0 up. On a misfit the old value stays.
void JsonFieldReader::Visit(std::string_view name, EnumSlot& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  if (j->is_string()) {
    const std::string& s = j->get_ref<const std::string&>();
    for (size_t i = 0; i < v.names.size(); ++i)
      if (s == v.names[i]) {
        v.value = int(i);
        return;
      }
  } else {
    int n;
    if (ReadInt(*j, n) && (v.names.empty() ? n >= 0 : size_t(n) < v.names.size() && n >= 0)) {
      v.value = n;
      return;
    }
  }
  std::string reason = "expected ";
  if (v.names.empty()) {
    reason += "a value number";
  } else {
    reason += "one of ";
    for (size_t i = 0; i < v.names.size(); ++i) reason += std::string(i ? ", " : "") + v.names[i];
    reason += " (or 0.." + std::to_string(v.names.size() - 1) + ")";
  }
  Error(p, reason + ", got " + Describe(*j));
}

// Accepts null, which clears the slot, a bare id, or an object with "ref" and an optional
// "component". The target must already be known to the resolver, so the caller has to register ids
// before reading.
void JsonFieldReader::Visit(std::string_view name, RefSlot& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  if (j->is_null()) {
    v.Clear();
    return;
  }
  const Json* id = nullptr;
  const Json* componentName = nullptr;
  if (j->is_string()) {
    id = j;
  } else if (j->is_object() && j->contains("ref")) {
    id = &(*j)["ref"];
    // An unknown key is reported without stopping, so the reference itself is still checked.
    for (auto it = j->begin(); it != j->end(); ++it) {
      if (it.key() == "component")
        componentName = &it.value();
      else if (it.key() != "ref")
        Error(PointerJoin(p, it.key()),
              "unknown key \"" + it.key() + "\" of a reference (keys: ref, component)");
    }
    if (!id->is_string()) {
      Error(PointerJoin(p, "ref"), "expected a node id, got " + Describe(*id));
      return;
    }
    if (componentName && !componentName->is_string()) {
      Error(PointerJoin(p, "component"), "expected a component class name, got " + Describe(*componentName));
      return;
    }
  } else {
    Error(p, std::string("expected a reference to a ") + v.TargetKind() +
                 " (\"id\" or {\"ref\": \"id\"}) or null, got " + Describe(*j));
    return;
  }
  const std::string& idText = id->get_ref<const std::string&>();
  GameObject* target = resolve_ ? resolve_(idText) : nullptr;
  if (!target) {
    Error(p, "no node with id \"" + idText + "\" in this file");
    return;
  }
  if (componentName) {
    const std::string& cls = componentName->get_ref<const std::string&>();
    Component* found = nullptr;
    // Picks the first component whose class name matches exactly. The slot may still refuse it as
    // the wrong type, which gets its own message.
    for (size_t i = 0; i < target->componentCount() && !found; ++i)
      if (target->component(i)->TypeName() == cls) found = target->component(i);
    if (!found) {
      Error(p, "node \"" + idText + "\" has no component " + cls);
    } else if (!v.Set(found)) {
      Error(p, "component " + cls + " of node \"" + idText + "\" is not a " + v.TargetKind());
    }
    return;
  }
  if (!v.Set(target)) Error(p, "node \"" + idText + "\" has no component of type " + v.TargetKind());
}

void JsonFieldReader::Visit(std::string_view name, ListSlot& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  if (!j->is_array()) {
    Error(p, "expected an array, got " + Describe(*j));
    return;
  }
  // The file's list replaces the whole list: every element starts from its default.
  v.Resize(0);
  v.Resize(j->size());
  for (size_t i = 0; i < j->size(); ++i) {
    // The element frame makes Enter hand out this item whatever name is visited, and its pointer
    // ends in the index, as in "/points/2".
    frames_.push_back({&(*j)[i], PointerJoin(p, i), true, {}, {}});
    v.VisitElement(i, *this);
    frames_.pop_back();
  }
}

// For a struct inside a list, Enter returns the element, and ReadObject then pushes an object
// frame over it so that names are looked up again. No keys are reserved here, so a nested "type"
// is an ordinary field.
void JsonFieldReader::Visit(std::string_view name, StructSlot& v) {
  std::string p;
  const Json* j = Enter(name, p);
  if (!j) return;
  ReadObject(*j, p, [&v](FieldVisitor& fv) { v.VisitFields(fv); },
             name.empty() ? "the element" : std::string(name), {});
}

}  // namespace ink::detail
