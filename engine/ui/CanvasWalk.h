#pragma once
// Visits the graphics a canvas draws, in draw order (hierarchy order, parents before
// children), with what applies to each: the canvas-group alpha and raycast blocking, and
// the clip rectangle of the masks above it. Nested canvases that sort on their own, and the
// trees of disabled canvases, are left out. Drawing and the UI raycast share it.
#include <functional>
#include <optional>

#include "engine/math/Rect.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;

struct GraphicVisit {
  Graphic* graphic = nullptr;         // the graphic
  const Canvas* canvas = nullptr;     // the canvas that sorts it (the one walked)
  float alpha = 1.0f;                 // product of the canvas groups above
  bool blocksRaycasts = true;         // the canvas groups let raycasts through
  std::optional<Rect> clip;           // screen-pixel clip of the masks above
  bool visible = true;                // false for a mask's own graphic when hidden
  int depth = 0;                      // place in the draw order
};

class CanvasWalk {
public:
  static void visit(Canvas* canvas, const std::function<void(const GraphicVisit&)>& fn);
  // The same visits from a list kept per canvas: the tree is walked again only when its
  // shape changed (GameObject::structureGeneration) or a canvas or group in it was switched;
  // alpha, raycast blocking and clips are read anew each time. With `raycastTargetsOnly`, only
  // the raycast targets whose groups block raycasts are visited (a hit test needs no others,
  // nor their clips).
  static void visitKept(Canvas* canvas, const std::function<void(const GraphicVisit&)>& fn,
                        bool raycastTargetsOnly = false);
  // The screen-pixel bounding box of the rectangle.
  static Rect screenRect(const RectTransform* rt);
};

}  // namespace engine
