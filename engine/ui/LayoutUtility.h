#pragma once
// Reads the layout sizes of an object from all its layout elements (highest priority with an
// opinion wins; ties take the largest value).
#include "engine/ui/RectTransform.h"

namespace engine {

class LayoutUtility {
public:
  static float getMinSize(const RectTransform* rt, int axis);
  static float getPreferredSize(const RectTransform* rt, int axis);
  static float getFlexibleSize(const RectTransform* rt, int axis);
  static float getMinWidth(const RectTransform* rt) { return getMinSize(rt, 0); }
  static float getPreferredWidth(const RectTransform* rt) { return getPreferredSize(rt, 0); }
  static float getMinHeight(const RectTransform* rt) { return getMinSize(rt, 1); }
  static float getPreferredHeight(const RectTransform* rt) { return getPreferredSize(rt, 1); }
  // Whether an enabled element on the object asks layout groups to skip it.
  static bool ignoresLayout(const RectTransform* rt);
};

}  // namespace engine
