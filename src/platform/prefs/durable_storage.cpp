/*
 * Calls a hook on the page in Emscripten builds; does nothing elsewhere.
 */
#include "platform/prefs/durable_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ink {

void PersistDataFolder() {
#ifdef __EMSCRIPTEN__
  // A page that defines no hook is skipped silently.
  EM_ASM({
    if (Module.inkPersist) Module.inkPersist();
  });
#endif
}

}  // namespace ink
