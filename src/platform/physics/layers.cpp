// Layer names and masks, looked up in the project settings.
#include "platform/physics/layers.h"

#include "platform/core/log.h"
#include "platform/project/project_settings.h"

namespace ink {

// Translates between layer names and numbers through the project settings, and combines names into
// a mask. An unknown name gives a negative number, which Bit turns into 0.
int Layers::NameToLayer(std::string_view name) {
  int layer = ProjectSettings::Get().LayerByName(name);
  if (layer < 0) Log::Error("physics", "no layer is named \"", name, "\"");
  return layer;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= ProjectSettings::kLayerCount) return {};
  return ProjectSettings::Get().layers[size_t(layer)];
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m = 0;
  // Layers 1 and 3 give 2 | 8 = 10; a repeated name changes nothing.
  for (std::string_view n : names) m |= Bit(NameToLayer(n));
  return m;
}

LayerMask Layers::GetMask(std::span<const std::string> names) {
  LayerMask m = 0;
  for (const std::string& n : names) m |= Bit(NameToLayer(n));
  return m;
}

}  // namespace ink
