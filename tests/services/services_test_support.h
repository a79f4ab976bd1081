// Shared by the services tests: a scene with a real preference store in a temporary folder, every
// platform service as a scripted fake, and a frame loop that drains the main-thread queue the way
// the game's frame does.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "flow/game_services.h"
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"
#include "platform/services/fakes/fake_services.h"
#include "support/temp_dir.h"

namespace ink::testing {

struct ServicesWorld {
  TempDir dir;
  std::unique_ptr<PreferenceStore> prefs = std::make_unique<PreferenceStore>(dir / "prefs.db");
  FakeServices fakes;
  Scene scene;  // last: it goes first, so components let go of the services before they do

  ServicesWorld() { scene.AddSystem<GameServices>(prefs.get(), fakes.Hub()); }
  ~ServicesWorld() { scene.Clear(); }

  // One frame: what the services handed to the main thread runs first, then the scene.
  void Frame(float dt = 1 / 60.0f) {
    fakes.mainQueue.Drain();
    scene.Frame(dt);
  }
  // Frames of `dt` until the scene's clock has reached `seconds` (game time).
  void RunUntil(double seconds, float dt = 1 / 60.0f) {
    while (scene.time().time < seconds - 1e-6) Frame(dt);
  }
  void Run(double seconds, float dt = 1 / 60.0f) { RunUntil(scene.time().time + seconds, dt); }

  template <class T>
  T* Add(const std::string& name) {
    return scene.CreateObject(name)->AddComponent<T>();
  }
};

// The texts of the captured lines of one subsystem, in order.
inline std::vector<std::string> LinesOf(const LogCapture& log, const std::string& subsystem) {
  std::vector<std::string> out;
  for (const auto& l : log.lines())
    if (l.subsystem == subsystem) out.push_back(l.text);
  return out;
}

// The lines among `lines` that are one of `wanted`, in order.
inline std::vector<std::string> Only(const std::vector<std::string>& lines,
                                     const std::vector<std::string>& wanted) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (std::find(wanted.begin(), wanted.end(), l) != wanted.end()) out.push_back(l);
  return out;
}

}  // namespace ink::testing
