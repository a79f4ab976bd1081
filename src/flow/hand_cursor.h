// The animated hand inside a hint template: while it traces, its own line renderer leaves a trail
// of the hand's world positions, one point every 0.05 s. Nothing in the game's code moves the
// hand; the template's path animation (HandPath) does, and calls StartDraw and EndDraw.
#pragma once
#include "platform/scene/component.h"
#include "platform/time/routine.h"

namespace ink {

class HandPath;
class LineRenderer;

class HandCursor : public Component {
  INK_COMPONENT(HandCursor)

 public:
  static constexpr float kTrailStep = 0.05f;  // seconds of game time between trail points

  // Starts a fresh trail: empties it and (re)starts the trail routine.
  void StartDraw();
  // Clears the trail and stops it.
  void EndDraw();

  void Reflect(FieldVisitor& v) override;

  // Read-outs for tests and tools.
  LineRenderer* trail() const { return line.get(); }
  bool drawing() const { return _drawing; }
  bool trailRunning() const { return DrawCo.running(); }

 private:
  Routine DrawIE();

  Ref<LineRenderer> line;  // the trail; its positions are world positions
  // The template's movement of this hand. Code never reads it: the animation drives the hand.
  Ref<HandPath> path;
  bool _drawing = false;
  RoutineHandle DrawCo;
};

}  // namespace ink
