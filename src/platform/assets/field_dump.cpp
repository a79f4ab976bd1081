// Text visitor: writes each field as it is visited; lists and structs nest inline.
#include "platform/assets/field_dump.h"

#include <sstream>
#include <vector>

#include "platform/scene/game_object.h"

namespace ink {

namespace {

// Renders reflected fields and object trees as text by running each component's Reflect with a
// visitor that only reads the values. Every Visit writes its value between Begin and End, which
// use depth_ to choose between a line of its own and a comma-separated item. Lists and structs
// push a counter and let their slot call back into the same visitor, so nesting is plain
// recursion. DumpNode walks the objects and gives each component a fresh visitor on one shared
// stream.
class DumpVisitor final : public FieldVisitor {
 public:
  explicit DumpVisitor(std::ostringstream& out, std::string indent = {})
      : out_(out), indent_(std::move(indent)) {}

  void Visit(std::string_view n, bool& v) override {
    Begin(n);
    out_ << (v ? "true" : "false");
    End();
  }
  void Visit(std::string_view n, int& v) override {
    Begin(n);
    out_ << v;
    End();
  }
  void Visit(std::string_view n, float& v) override {
    Begin(n);
    out_ << v;
    End();
  }
  void Visit(std::string_view n, std::string& v) override {
    Begin(n);
    Quoted(v);
    End();
  }
  void Visit(std::string_view n, Vec2& v) override {
    Begin(n);
    out_ << v;
    End();
  }
  void Visit(std::string_view n, Vec3& v) override {
    Begin(n);
    out_ << v;
    End();
  }
  void Visit(std::string_view n, Color& v) override {
    Begin(n);
    out_ << v;
    End();
  }
  void Visit(std::string_view n, EnumSlot& v) override {
    Begin(n);
    // A value outside the name list, or of an enum without names, is printed as its number. The
    // sign is tested first because the cast would turn a negative into a huge index.
    if (v.value >= 0 && size_t(v.value) < v.names.size())
      out_ << v.names[size_t(v.value)];
    else
      out_ << v.value;
    End();
  }
  void Visit(std::string_view n, RefSlot& v) override {
    Begin(n);
    // The target's dynamic type picks the wording; a component attached to no object reads "on
    // nothing".
    Object* o = v.Get();
    if (!o) {
      out_ << "none";
    } else if (auto* go = dynamic_cast<GameObject*>(o)) {
      out_ << "GameObject ";
      Quoted(go->name());
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      out_ << c->TypeName() << " on ";
      if (c->gameObject())
        Quoted(c->gameObject()->name());
      else
        out_ << "nothing";
    } else {
      out_ << "object";
    }
    End();
  }
  void Visit(std::string_view n, ListSlot& v) override {
    Begin(n);
    out_ << "[";
    // Pushed after Begin, which must first count this list as an item of the level around it.
    depth_.push_back(0);
    for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, *this);
    // Popped before End, so that an outermost list finds depth_ empty and ends its line.
    depth_.pop_back();
    out_ << "]";
    End();
  }
  void Visit(std::string_view n, StructSlot& v) override {
    Begin(n);
    out_ << "{";
    depth_.push_back(0);
    v.VisitFields(*this);
    depth_.pop_back();
    out_ << "}";
    End();
  }

 private:
  // At the top level every field is a line; inside a list or struct, items are comma separated.
  void Begin(std::string_view name) {
    if (depth_.empty()) {
      out_ << indent_ << name << ": ";
      return;
    }
    // The counter holds the items already written at this level: for [1, 2] it is 0 before the 1,
    // so no comma, and 1 before the 2.
    if (depth_.back()++ > 0) out_ << ", ";
    // Items without a name print the bare value.
    if (!name.empty()) out_ << name << ": ";
  }
  void End() {
    if (depth_.empty()) out_ << "\n";
  }
  void Quoted(std::string_view s) {
    out_ << '"';
    for (char ch : s) {
      // Escaped so that a quote inside the text cannot be taken for its end.
      if (ch == '"' || ch == '\\') out_ << '\\';
      out_ << ch;
    }
    out_ << '"';
  }

  // Held by reference: the stream must outlive the visitor.
  std::ostringstream& out_;
  std::string indent_;
  std::vector<int> depth_;  // items written so far at each nesting level
};

void DumpNode(GameObject& o, int depth, std::ostringstream& out) {
  // Two spaces per level: at depth 1 the object starts at column 2, its components at 4 and their
  // fields at 6.
  std::string pad(size_t(depth) * 2, ' ');
  const Transform& t = o.transform();
  out << pad << '"' << o.name() << '"' << " tag " << o.tag() << ", layer " << o.layer()
      << (o.activeSelf() ? "" : ", inactive") << ", position " << t.localPosition() << ", rotation "
      << t.localEulerAngles() << ", scale " << t.localScale() << "\n";
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.component(i);
    out << pad << "  " << c->TypeName() << (c->enabled() ? "" : " (disabled)") << "\n";
    DumpVisitor v(out, pad + "    ");
    c->Reflect(v);
  }
  // Children follow all of the object's own components, in child order.
  for (size_t i = 0; i < o.childCount(); ++i) DumpNode(*o.child(i), depth + 1, out);
}

}  // namespace

std::string DumpFields(Component& component) {
  std::ostringstream out;
  DumpVisitor v(out);
  component.Reflect(v);
  return out.str();
}

// For fields reached through a function instead of a component; the format is the same.
std::string DumpFields(const FieldSnapshot::ReflectFn& reflect) {
  std::ostringstream out;
  DumpVisitor v(out);
  reflect(v);
  return out.str();
}

std::string DumpTree(GameObject& root) {
  std::ostringstream out;
  DumpNode(root, 0, out);
  return out.str();
}

}  // namespace ink
