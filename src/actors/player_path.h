// A body part of a protected character: forwards the part's contacts and trigger entries to the
// nearest Player above it, saying whether the part is vulnerable.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class PlayerPath : public Component {
  INK_COMPONENT(PlayerPath)

 public:
  // ConnectBody: a vulnerable part. None: a part whose contacts only knock the figure limp.
  enum class Type { ConnectBody = 0, None = 1 };
  Type type = Type::ConnectBody;

  bool vulnerable() const { return conectbody; }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnContactBegin(const Contact& contact) override;
  void OnTriggerEnter(const Contact& contact) override;

 private:
  bool conectbody = false;
};

}  // namespace ink

INK_ENUM_NAMES(ink::PlayerPath::Type, "ConnectBody", "None");
