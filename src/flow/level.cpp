// Level script base: fields and registration.
#include "flow/level.h"

#include "actors/player.h"
#include "platform/physics/body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

INK_REGISTER_COMPONENT(Level);

Level::Level() = default;
Level::~Level() = default;

void Level::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("players", players);
  v.Field("Rigidlists", Rigidlists);
  v.Field("LevelText", LevelText);
  v.Field("_linedestroy", _linedestroy);
}

void Level::Awake() { _victory = true; }

}  // namespace ink
