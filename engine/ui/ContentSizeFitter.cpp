/*
 * Reads the layout's minimum or preferred size on one axis, 0 for width and 1 for height, and
 * applies it through the current anchors.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/reflect/Registry.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TW_REGISTER(ContentSizeFitter) {
  r.field("horizontalFit", &ContentSizeFitter::horizontalFit);
  r.field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::fit(int axis) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  RectTransform* rt = rectTransform();
  // An unconstrained axis keeps the size it has.
  if (mode == FitMode::Unconstrained || !rt) return;
  float size = mode == FitMode::MinSize ? LayoutUtility::getMinSize(rt, axis) : LayoutUtility::getPreferredSize(rt, axis);
  rt->setSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace engine
