// Shared set-up for the UI tests: a scene with a canvas at a chosen screen size and helpers that
// add widgets and drive the primary pointer.
#pragma once
#include <string>

#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"

namespace ink::uitest {

struct UiScene {
  explicit UiScene(Vec2 screen = {1080, 1920}) : ui(UI::Of(scene)) {
    ui.SetScreenSize(screen);
    canvasObject = scene.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }

  // A widget anchored at one point of its parent.
  GameObject* Widget(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size,
                     Vec2 position = {0, 0}, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = scene.CreateObject(name, parent ? parent : canvasObject);
    o->AddComponent<RectTransform>()->Place(anchor, size, position, pivot);
    return o;
  }
  Image* WithImage(GameObject* o, Color c = Color::White()) {
    auto* img = o->AddComponent<Image>();
    img->SetColor(c);
    return img;
  }
  Button* ButtonAt(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size,
                   Vec2 position = {0, 0}) {
    GameObject* o = Widget(parent, name, anchor, size, position);
    WithImage(o);
    return o->AddComponent<Button>();
  }

  // Press and release at one point, within one frame's handling each.
  void Press(Vec2 p) { ui.ProcessPointer({true, true, false, p, 0}); }
  void Hold(Vec2 p) { ui.ProcessPointer({false, true, false, p, 0}); }
  void Release(Vec2 p) { ui.ProcessPointer({false, false, true, p, 0}); }
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
  }

  Scene scene;
  UI& ui;
  GameObject* canvasObject;
  Canvas* canvas;
};

}  // namespace ink::uitest
