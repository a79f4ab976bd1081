// A star button of the rating popup.
#include "services/start_button_rate.h"

#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/rate_panel.h"

namespace ink {

// Forwards a star's click to the current rating popup, which in turn asks each listed star for its
// image to redraw the row.
INK_REGISTER_COMPONENT(StartButtonRate);
INK_REGISTER_OPERATION(StartButtonRate, ClickBTN);

void StartButtonRate::ClickBTN() {
  if (RatePanel::instance) RatePanel::instance->ClickBTN(ID);
}

Image* StartButtonRate::image() const {
  if (Button* button = gameObject()->GetComponent<Button>())
    if (Image* img = button->graphic()) return img;
  // Also reached when the button has no graphic; a null result makes the popup skip this star.
  return gameObject()->GetComponent<Image>();
}

}  // namespace ink
