// The platform services the game's components reach through their scene: the preference store and
// the service hub. Whoever boots the scene fills it (the game, a tool, a test); the components only
// read it and treat a missing service as absent.
#pragma once
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"
#include "platform/services/service_hub.h"

namespace ink {

class GameServices final : public System {
 public:
  GameServices() = default;
  GameServices(PreferenceStore* store, ServiceHub services) : prefs(store), hub(services) {}

  // Non-owning; the booting code keeps them alive for the scene's life.
  PreferenceStore* prefs = nullptr;
  ServiceHub hub;

  // Null when nothing was installed in this scene.
  static GameServices* Of(const Scene& scene) { return scene.GetSystem<GameServices>(); }
};

}  // namespace ink
