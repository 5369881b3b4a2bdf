#pragma once
// The layout pass, for every root canvas: the scaler sets the scale factor and the canvas
// places its root over the screen; the layout elements report sizes (children first) and the
// controllers set rectangles (parents first), widths before heights; then every rectangle
// writes its Transform, and objects whose rectangle changed size or whose parent changed are
// told so.
//
// The pass runs only when something it reads changed since the last one: a rectangle set
// (RectTransform), a UI behaviour enabled or disabled, a UI object moved in the hierarchy,
// shown or hidden, the screen size or a scale factor, or a size reported by an element that
// a controller reads (a text's or an image's own size, a layout element's values; looked at
// before each pass). The frame asks for it once in its render phase, drawn or not (UIModule),
// and so do hit tests before they look (EventSystem, ScrollRect), so what they see never
// depends on whether a frame was drawn.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class RectTransform;

class LayoutRebuilder {
public:
  // Lays out the subtree of the rectangle now (controllers and elements in it only).
  static void forceRebuild(RectTransform* rt);
  // Asks for a pass before the next raycast or drawing.
  static void markDirty();
  static bool isDirty();
  // The frame's pass: runs when something changed since the last one (as updateIfDirty), or
  // when the last frame's pass changed rectangles itself (layouts that settle over frames).
  static void update();
  // Looks for changes the setters do not report (screen, scale factors, element sizes) and
  // runs the pass when anything changed since the last one.
  static void updateIfDirty();
  // Runs the pass now for every root canvas.
  static void rebuildAll();
  // Passes run since the process started (tests, benchmarks).
  static int64_t passCount();
  // A canvas was enabled or disabled: the next pass tells every UI behaviour.
  static void canvasesChanged();
  // Forgets the last pass (the last canvas went away; a new engine counts frames anew).
  static void reset();

private:
  static void checkInputs();
  static void hierarchyChanged(GameObject* object);
  static void layoutSubtree(GameObject* root);
  static void sweep(GameObject* root, std::vector<Ref<GameObject>>& resized, std::vector<Ref<GameObject>>& moved,
                    std::vector<Ref<GameObject>>* all);
};

}  // namespace engine
