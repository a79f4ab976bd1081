// Level script base: fields and registration.
#include "flow/level.h"

#include "actors/player.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

namespace {

// Walks the reflected fields of a level script and logs the empty references among them (a list
// entry by its index).
class UnsetReferences final : public FieldVisitor {
 public:
  explicit UnsetReferences(const Component& script) : script_(script) {}
  void Visit(std::string_view, bool&) override {}
  void Visit(std::string_view, int&) override {}
  void Visit(std::string_view, float&) override {}
  void Visit(std::string_view, std::string&) override {}
  void Visit(std::string_view, Vec2&) override {}
  void Visit(std::string_view, Vec3&) override {}
  void Visit(std::string_view, Color&) override {}
  void Visit(std::string_view, EnumSlot&) override {}
  void Visit(std::string_view name, RefSlot& v) override {
    if (v.Get()) return;
    if (list_.empty())
      Log::Error("levels", script_.TypeName(), ": template field ", name, " is not set");
    else
      Log::Error("levels", script_.TypeName(), ": template field ", list_, "[", index_, "] is not set");
  }
  void Visit(std::string_view name, ListSlot& v) override {
    list_ = name;
    for (size_t i = 0; i < v.Size(); ++i) {
      index_ = i;
      v.VisitElement(i, *this);
    }
    list_ = {};
  }
  void Visit(std::string_view, StructSlot&) override {}

 private:
  const Component& script_;
  std::string_view list_;
  size_t index_ = 0;
};

}  // namespace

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

void Level::Awake() {
  _victory = true;
  // The template has set every field by now; what it left empty is said once, by name, and the
  // steps that need it skip it.
  UnsetReferences report(*this);
  Reflect(report);
}

}  // namespace ink
