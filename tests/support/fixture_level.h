// The level script the fixture levels carry: the figures lock and fall at the release, and the
// level is won while every figure lives. It counts its hooks so tests can see how often they ran.
#pragma once
#include "actors/player.h"
#include "actors/stick_man.h"
#include "flow/level.h"
#include "platform/physics/body.h"

namespace ink::testing {

class FixtureLevel : public Level {
  INK_COMPONENT(FixtureLevel)

 public:
  int playlevelCalls = 0;
  int checkVictoryCalls = 0;
  // Whether each body of Rigidlists was simulated while Playlevel ran.
  std::vector<bool> simulatedDuringPlaylevel;

  void Playlevel() override {
    ++playlevelCalls;
    simulatedDuringPlaylevel.clear();
    for (Ref<Body>& b : Rigidlists) simulatedDuringPlaylevel.push_back(b && b->simulated());
    for (Ref<Player>& p : players)
      if (p && p->stickman) p->stickman->LockRigibody();
  }
  void CheckVictory() override {
    ++checkVictoryCalls;
    for (Ref<Player>& p : players)
      if (p && !p->Life) {
        _victory = false;
        return;
      }
  }
};

}  // namespace ink::testing
