/*
 * Measures and places children for both rows and columns, one axis at a time. calcAlongAxis adds
 * up minimum, preferred and flexible totals, and setChildrenAlongAxis reads them back to divide
 * the real size, so an axis must be calculated before it is set. Both get each child's figures
 * from childSizes with the same flags, which keeps the measured and placed sizes consistent.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/reflect/Registry.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

TW_REGISTER(HorizontalOrVerticalLayoutGroup) {
  r.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
  r.field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
  r.field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
  r.field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
  r.field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
  r.field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

void HorizontalOrVerticalLayoutGroup::childSizes(RectTransform* child, int axis, bool control, bool forceExpand,
                                                 float& min, float& preferred, float& flexible) const {
  if (!control) {
    // A child the group does not control keeps its own size, so minimum and preferred are equal
    // and it cannot shrink.
    min = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
    preferred = min;
    flexible = 0.0f;
  } else {
    min = LayoutUtility::getMinSize(child, axis);
    preferred = LayoutUtility::getPreferredSize(child, axis);
    flexible = LayoutUtility::getFlexibleSize(child, axis);
  }
  // Also applies to uncontrolled children: their slot grows while their own size stays, and they
  // are aligned inside it.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::calcAlongAxis(int axis, bool isVertical) {
  float pad = float(axis == 0 ? padding.horizontal() : padding.vertical());
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float tMin = pad, tPref = pad, tFlex = 0.0f;
  // True when the axis runs across the line of children: the vertical axis of a row or the
  // horizontal axis of a column.
  bool across = isVertical != (axis == 1);
  for (RectTransform* c : _children) {
    float mn, pr, fl;
    childSizes(c, axis, control, expand, mn, pr, fl);
    if (across) {
      tMin = std::max(mn + pad, tMin);
      tPref = std::max(pr + pad, tPref);
      tFlex = std::max(fl, tFlex);
    } else {
      // Spacing is added once per child and the extra one removed after the loop: three children
      // of 50 with spacing 10 and padding 20 total 20 + 180 - 10 = 190.
      tMin += mn + spacing;
      tPref += pr + spacing;
      tFlex += fl;
    }
  }
  if (!across && !_children.empty()) {
    tMin -= spacing;
    tPref -= spacing;
  }
  setTotals(tMin, std::max(tMin, tPref), tFlex, axis);
}

void HorizontalOrVerticalLayoutGroup::setChildrenAlongAxis(int axis, bool isVertical) {
  Vector2 own = ownSize();
  float size = axis == 0 ? own.x : own.y;
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float align = alignmentOnAxis(axis);
  bool across = isVertical != (axis == 1);
  float pad = float(axis == 0 ? padding.horizontal() : padding.vertical());
  // A copy, so that reversing leaves _children in its own order.
  std::vector<RectTransform*> order = _children;
  if (reverseArrangement) std::reverse(order.begin(), order.end());

  if (across) {
    float inner = size - pad;
    for (RectTransform* c : order) {
      float mn, pr, fl;
      childSizes(c, axis, control, expand, mn, pr, fl);
      // A flexible child fills the inner size, others stop at their preferred size: with inner
      // 180, minimum 50 and preferred 120 the result is 180 or 120. With inner 40 the minimum wins
      // and the child overflows.
      float required = Mathf::clamp(inner, mn, fl > 0.0f ? size : pr);
      float start = startOffset(axis, required);
      if (control) {
        setChildAlongAxis(c, axis, start, required);
      } else {
        float own = axis == 0 ? c->sizeDelta().x : c->sizeDelta().y;
        setChildAlongAxis(c, axis, start + (required - own) * align);
      }
    }
    return;
  }

  float pos = float(axis == 0 ? padding.left : padding.top);
  float flexMul = 0.0f;
  float surplus = size - totalPreferred(axis);
  if (surplus > 0.0f) {
    // Nothing can absorb the surplus, so the whole block is aligned. The totals include padding
    // but startOffset takes the content alone, hence the subtraction.
    if (totalFlexible(axis) == 0.0f) pos = startOffset(axis, totalPreferred(axis) - pad);
    else if (totalFlexible(axis) > 0.0f) flexMul = surplus / totalFlexible(axis);
  }
  float lerp = 0.0f;
  // Below the preferred total, all children move between minimum and preferred by the same
  // fraction: totals 100 and 200 in a size of 150 give 0.5, so a child of 40 to 80 gets 60. Equal
  // totals are skipped to avoid dividing by zero.
  if (totalMin(axis) != totalPreferred(axis))
    lerp = Mathf::clamp01((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)));
  for (RectTransform* c : order) {
    float mn, pr, fl;
    childSizes(c, axis, control, expand, mn, pr, fl);
    // At most one part is at work beyond the minimum: flexMul is non-zero only with a surplus,
    // when the fraction is already 1. A surplus of 90 over a flexible total of 3 adds 30 per unit.
    float childSize = Mathf::lerp(mn, pr, lerp) + fl * flexMul;
    if (control) {
      setChildAlongAxis(c, axis, pos, childSize);
    } else {
      float own = axis == 0 ? c->sizeDelta().x : c->sizeDelta().y;
      setChildAlongAxis(c, axis, pos + (childSize - own) * align);
    }
    pos += childSize + spacing;
  }
}

}  // namespace engine
