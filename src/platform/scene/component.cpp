// Component enable switch and accessors.
#include "platform/scene/component.h"

#include "platform/scene/scene.h"

namespace ink {

// Switches a component on and off and reaches its scene through the owner, which must be set
// before scene() is called.
Scene& Component::scene() const { return owner_->scene(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy() && !IsDestroying();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without an active owner only the flag changes.
  if (!owner_ || !owner_->activeInHierarchy()) return;
  if (on)
    owner_->scene().Activate(this);
  else
    owner_->scene().Deactivate(this);
}

}  // namespace ink
