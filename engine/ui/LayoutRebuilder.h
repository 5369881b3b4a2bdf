#pragma once
// The layout pass. Once per frame before drawing (and on demand), for every root canvas:
// the scaler sets the scale factor and the canvas places its root over the screen; the
// layout elements report sizes (children first) and the controllers set rectangles (parents
// first), widths before heights; then every rectangle writes its Transform, and objects whose
// rectangle changed size or whose parent changed are told so.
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
  // The frame's pass: runs when it has not run this frame or something changed since.
  static void update();
  // Runs the pass only when something changed since the last one.
  static void updateIfDirty();
  // Runs the pass now for every root canvas.
  static void rebuildAll();
  // A canvas was enabled or disabled: the next pass tells every UI behaviour.
  static void canvasesChanged();
  // Forgets the last pass (the last canvas went away; a new engine counts frames anew).
  static void reset();

private:
  static void layoutSubtree(GameObject* root);
  static void sweep(GameObject* root, std::vector<Ref<GameObject>>& resized, std::vector<Ref<GameObject>>& moved,
                    std::vector<Ref<GameObject>>* all);
};

}  // namespace engine
