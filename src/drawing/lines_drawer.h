// Turns the player's finger stroke into one Line per attempt. A stroke may not cross no-draw areas,
// solid scenery or protected characters (the layers of the three masks); the finger lift makes the accepted
// line solid and releases the level. Lines are children of this object, which sits at the world origin,
// unrotated and unscaled.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "drawing/line.h"
#include "platform/scene/component.h"

namespace ink {

class Body;
class Camera;
class Collider;
class Template;

class LinesDrawer : public Component {
  INK_COMPONENT(LinesDrawer)

 public:
  static inline LinesDrawer* instance = nullptr;

  // Resource path of the line template (its root carries Line).
  std::string lineTemplate = "prefabs/Line";
  // Layer masks (bit i = layer i) a stroke may not cross: no-draw areas, and the characters.
  int cantDrawOverLayer = 0;
  int Player = 0;
  // Layers of solid scenery: their solid colliders stop a stroke too (their triggers do not).
  int solidLayers = 0;
  // The ink blue the art was checked against (#2a64d6).
  LineGradient lineColor{Color(0.165f, 0.392f, 0.839f), Color(0.165f, 0.392f, 0.839f)};
  // The ink of a level whose line kills (_linedestroy): the hazard red of the spikes' outline.
  LineGradient deadlyLineColor{Color(0.784f, 0.157f, 0.110f), Color(0.784f, 0.157f, 0.110f)};
  float linePointsMinDistance = 0.08f;
  // World units; the no-draw probe is a circle of a third of this around the finger.
  float lineWidth = 0.2f;
  // Every line made since the last reset, in creation order.
  std::vector<Ref<Line>> lines;

  // Removes every line and allows a new stroke.
  void ResetLine();

  // The accepted line's body as level scripts reach it: the first body under this object, or
  // nullptr when no line exists (a release caused by a death before any stroke).
  Body* LineBody() const;
  Line* current() const { return currentLine.get(); }
  bool drawn() const { return Drawed; }
  // What ended the current attempt's stroke before the finger lifted (solid scenery, a no-draw
  // area, a character), or nullptr: for the tools that tell a designer why a stroke came out short.
  GameObject* stoppedBy() const { return stoppedBy_.get(); }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The input step, after every other per-frame hook.
  void LateUpdate() override;

 private:
  void BeginDraw();
  void Draw();
  void EndDraw();
  bool OverOwnInk(const Line& line, Vec2 p) const;
  void ActiveLine();
  Collider* Blocker(Vec2 p) const;
  const Template* LineTemplate();

  // Its integer value is used unchanged as the layer number of an accepted line.
  int CantDrawOverlayer = 0;
  int cantDrawOverLayerIndex = 0;
  Ref<Line> currentLine;
  Ref<GameObject> stoppedBy_;
  Ref<Camera> cam;
  bool Drawed = false;
  bool drawing = false;
  std::shared_ptr<const Template> template_;
  bool templateFailed_ = false;
};

}  // namespace ink
