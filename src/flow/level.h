// Base of every level script: the fields the flow controller, the line drawer and the props read or
// write, and the three hooks through which a script takes part in an attempt.
#pragma once
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace ink {

class Body;
class Player;

class Level : public Component {
  INK_COMPONENT(Level)

 public:
  Level();
  ~Level() override;

  // The protected characters; scripts walk them to judge the level.
  std::vector<Ref<Player>> players;
  // Bodies held still until the release; the controller makes each simulated right after Playlevel.
  std::vector<Ref<Body>> Rigidlists;
  // The verdict, read right after CheckVictory. True from creation on: a level is won unless a
  // script or a prop says otherwise. Not template data.
  bool _victory = true;
  // The instruction text shown in the in-game panel's hint label.
  std::string LevelText;
  // The tag of the finished line: true gives "Finish" (deadly), false "Respawn" (harmless).
  bool _linedestroy = false;

  void Reflect(FieldVisitor& v) override;

  // Sets the verdict to true again and logs every reference field (and list entry) of the script
  // that the template left unset, naming the class and the field. Scripts with a creation hook of
  // their own call it first.
  void Awake() override;
  // The first-frame hook is Start(); the base does nothing there.

  // At the release, before the bodies of Rigidlists are made simulated.
  virtual void Playlevel() {}
  // At the end of the countdown, just before _victory is read. Must decide synchronously.
  virtual void CheckVictory() {}
};

}  // namespace ink
