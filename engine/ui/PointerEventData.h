#pragma once
// What a pointer event handler is told: where the pointer is and was pressed, what it is
// over, pressing and dragging, and whether the press still counts as a click.
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {

class GameObject;
class Graphic;
class Canvas;

// One hit of the UI raycast.
struct RaycastResult {
  Ref<GameObject> gameObject;  // the object of the hit graphic
  Ref<Graphic> graphic;        // the graphic hit
  Ref<Canvas> canvas;          // the canvas that sorts it
  Vector2 screenPosition;      // the point tested
  int depth = 0;               // draw order within its canvas; higher is on top
  int sortingLayer = 0;        // the canvas's sorting layer value
  int sortingOrder = 0;        // the canvas's order in its layer
  bool isValid() const { return gameObject.get() != nullptr; }
};

// Events that are not about the pointer (selection).
class BaseEventData {
public:
  virtual ~BaseEventData() = default;
  bool used = false;  // a handler took the event
  void use() { used = true; }
};

class PointerEventData : public BaseEventData {
public:
  int pointerId = 0;                 // the button or finger
  Vector2 position;                  // screen pixels now
  Vector2 delta;                     // movement since the last frame
  Vector2 pressPosition;             // where the press began
  Vector2 scrollDelta;               // wheel movement
  Ref<GameObject> pointerEnter;      // the object under the pointer
  Ref<GameObject> pointerPress;      // the object that took the press
  Ref<GameObject> rawPointerPress;   // the object hit at the press, whether it handled it or not
  Ref<GameObject> pointerDrag;       // the object receiving drags
  Ref<GameObject> lastPress;         // the previous pressed object
  RaycastResult pointerCurrentRaycast;  // topmost hit now
  RaycastResult pointerPressRaycast;    // topmost hit at the press
  bool eligibleForClick = false;     // a release now is a click
  bool dragging = false;             // a drag has begun
  bool useDragThreshold = true;      // wait for the threshold before beginning a drag
  int clickCount = 0;                // consecutive clicks
  double clickTime = 0;              // real time of the last click
};

}  // namespace engine
