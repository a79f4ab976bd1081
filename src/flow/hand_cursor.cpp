// The hint hand's trail routine.
#include "flow/hand_cursor.h"

#include "flow/hand_path.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Draws the hint hand's trail by appending the hand's current position to a line renderer every
// kTrailStep seconds. StartDraw empties the line and starts the routine that appends. EndDraw
// empties it and stops that routine.
INK_REGISTER_COMPONENT(HandCursor);
INK_REGISTER_OPERATION(HandCursor, StartDraw);
INK_REGISTER_OPERATION(HandCursor, EndDraw);

void HandCursor::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("line", line);
  v.Field("path", path);
}

void HandCursor::StartDraw() {
  if (line) line->SetPositionCount(0);
  _drawing = true;
  // Stopping the earlier routine first keeps a repeated StartDraw from leaving two routines
  // appending to one line.
  if (DrawCo) {
    StopRoutine(DrawCo);
    DrawCo.Reset();
  }
  DrawCo = StartRoutine(DrawIE());
}

void HandCursor::EndDraw() {
  if (line) line->SetPositionCount(0);
  _drawing = false;
  if (DrawCo) {
    StopRoutine(DrawCo);
    DrawCo.Reset();
  }
}

Routine HandCursor::DrawIE() {
  for (;;) {
    if (!_drawing) co_return;
    if (line) {
      const int count = line->positionCount() + 1;
      line->SetPositionCount(count);
      line->SetPosition(count - 1, transform().position());
    }
    co_await WaitSeconds(kTrailStep);
  }
}

}  // namespace ink
