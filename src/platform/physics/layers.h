// Layer names and masks by name, from the project settings.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace ink {

// Bit i set: layer i is included.
using LayerMask = uint32_t;

class Layers {
 public:
  static constexpr LayerMask kAll = 0xffffffffu;
  // The layer number of a name, or -1 (logged) when the project has no such layer.
  static int NameToLayer(std::string_view name);
  // The name of layer 0..31, or "" when unnamed or out of range.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names are logged and left out.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  static LayerMask GetMask(std::span<const std::string> names);
  static constexpr LayerMask Bit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
};

}  // namespace ink
