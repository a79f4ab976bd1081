// Showing and removing hint copies.
#include "flow/hint_controll.h"

#include "flow/datacontroll.h"
#include "flow/hint_stroke.h"
#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Shows the current level's hint by copying its template under this object, and takes hints down
// by destroying the children. The children are the sole record of what is shown, so showing,
// removing and counting share no separate list. The instance that claims the singleton also
// registers itself as the hint screen in the scene's flow hooks.
INK_REGISTER_COMPONENT(HintControll);
INK_REGISTER_OPERATION(HintControll, ShowHint);
INK_REGISTER_OPERATION(HintControll, ExitHint);

void HintControll::Awake() {
  if (!ClaimSingleton(instance, this)) return;
  FlowHooks::Of(scene()).hints.Set(this);
}

void HintControll::OnDestroy() { ReleaseSingleton(instance, this); }

void HintControll::ShowHint() {
  const int level = Datacontroll::instance ? Datacontroll::instance->Level() : 1;
  const std::string path = HintPath(level);
  LoadResult hint = Assets::Main().LoadTemplate(path);
  if (!hint) {
    if (hint.status == LoadStatus::NotFound)
      Log::Info("hint", "level ", level, " has no hint (", path, "): nothing shown");
    else
      Log::Error("hint", "hint template ", path, " is broken: nothing shown");
    return;
  }
  if (!Instantiate(*hint, scene(), gameObject())) Log::Error("hint", "could not copy ", path);
}

void HintControll::ExitHint() {
  GameObject& self = *gameObject();
  // Destruction takes effect at the end of the frame, so the children keep their indices while
  // this loop runs, and shownCount has to skip the dying ones.
  for (size_t i = 0; i < self.childCount(); ++i) scene().Destroy(self.child(i));
}

int HintControll::shownCount() const {
  int n = 0;
  const GameObject& self = *gameObject();
  for (size_t i = 0; i < self.childCount(); ++i) n += !self.child(i)->IsDestroying();
  return n;
}

}  // namespace ink
