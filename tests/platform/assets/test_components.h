// Components used only by the assets tests: one field of every kind reflect.h knows, and an
// Awake that records what it saw, so tests can tell fields were set before any Awake ran.
#pragma once
#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace ink::test {

enum class Mood { Calm, Angry, Sleepy };

}  // namespace ink::test

// Names must be declared before any Reflect uses the enum.
INK_ENUM_NAMES(ink::test::Mood, "Calm", "Angry", "Sleepy");

namespace ink::test {

// Every Awake appends "<object name>:<class>" here.
std::vector<std::string>& AwakeLog();

class Marker : public Component {
  INK_COMPONENT(Marker)
 public:
  int value = 0;
  std::string label;
  void Reflect(FieldVisitor& v) override {
    v.Field("value", value);
    v.Field("label", label);
  }
  void Awake() override { AwakeLog().push_back(gameObject()->name() + ":Marker"); }
};

struct Binding {
  Ref<GameObject> target;
  std::string operation;
  int count = 0;
  void Reflect(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("operation", operation);
    v.Field("count", count);
  }
};

class Gadget : public Component {
  INK_COMPONENT(Gadget)
 public:
  bool flag = false;
  int count = 0;
  float speed = 1;
  std::string label;
  Vec2 offset;
  Vec3 point;
  Color tint;
  Mood mood = Mood::Calm;
  Ref<GameObject> target;
  Ref<Marker> marker;
  std::vector<int> numbers;
  std::vector<Ref<GameObject>> targets;
  std::vector<Mood> moods;
  Binding binding;
  std::vector<Binding> bindings;

  // What Awake found: its own fields, and fields and placement of the objects it references.
  struct Seen {
    bool ran = false;
    int count = 0;
    std::string label;
    std::string targetName;
    int markerValue = -1;
    Vec3 position;
    std::string parentName;
  } seen;

  void Reflect(FieldVisitor& v) override {
    v.Field("flag", flag);
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("label", label);
    v.Field("offset", offset);
    v.Field("point", point);
    v.Field("tint", tint);
    v.Field("mood", mood);
    v.Field("target", target);
    v.Field("marker", marker);
    v.Field("numbers", numbers);
    v.Field("targets", targets);
    v.Field("moods", moods);
    v.Field("binding", binding);
    v.Field("bindings", bindings);
  }
  void Awake() override {
    AwakeLog().push_back(gameObject()->name() + ":Gadget");
    seen.ran = true;
    seen.count = count;
    seen.label = label;
    seen.targetName = target ? target->name() : "";
    seen.markerValue = marker ? marker->value : -1;
    seen.position = transform().localPosition();
    seen.parentName = gameObject()->parent() ? gameObject()->parent()->name() : "";
  }
};

// Holds references to components of a base class and to a specific class.
class Linker : public Component {
  INK_COMPONENT(Linker)
 public:
  Ref<Component> any;
  Ref<Marker> marker;
  std::vector<Ref<Marker>> markers;
  void Reflect(FieldVisitor& v) override {
    v.Field("any", any);
    v.Field("marker", marker);
    v.Field("markers", markers);
  }
};

// Added with AddComponent only: never registered, so it cannot be created by name.
class Unlisted : public Component {
  INK_COMPONENT(Unlisted)
};

}  // namespace ink::test
