// Graphic: the colour and raycast fields shared by Image and Text.
#include "platform/ui/graphic.h"

namespace ink {

void Graphic::Reflect(FieldVisitor& v) {
  v.Field("color", color_);
  v.Field("raycastTarget", raycastTarget);
}

}  // namespace ink
