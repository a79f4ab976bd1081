// One star of the rating popup: its number along the row, and the click that chooses it.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Image;

class StartButtonRate : public Component {
  INK_COMPONENT(StartButtonRate)

 public:
  // Editor data: the star's number, counted from 1 along the row.
  int ID = 0;

  void Reflect(FieldVisitor& v) override { v.Field("ID", ID); }

  // Chooses this star on the rating popup.
  void ClickBTN();
  // The picture that shows the star lit or unlit: its button's image, else an image on its object.
  Image* image() const;
};

}  // namespace ink
