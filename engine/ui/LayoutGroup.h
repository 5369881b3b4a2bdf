#pragma once
// Base of the groups that place their children: the children taking part (active, with a
// rectangle, not ignoring layout), the padding and the alignment of the block of children,
// and the group's own sizes as a layout element.
#include <vector>

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController {
  TW_CLASS(LayoutGroup, UIBehaviour)
public:
  RectOffset padding;                            // space kept free inside the edges
  TextAnchor childAlignment = TextAnchor::UpperLeft;  // where the children sit when they leave space

  void calculateLayoutInputHorizontal() override;
  float minWidth() const override { return _totalMin[0]; }
  float preferredWidth() const override { return _totalPreferred[0]; }
  float flexibleWidth() const override { return _totalFlexible[0]; }
  float minHeight() const override { return _totalMin[1]; }
  float preferredHeight() const override { return _totalPreferred[1]; }
  float flexibleHeight() const override { return _totalFlexible[1]; }

  // The children laid out by the last pass.
  const std::vector<RectTransform*>& rectChildren() const { return _children; }

protected:
  void collectChildren();
  void setTotals(float min, float preferred, float flexible, int axis);
  float totalMin(int axis) const { return _totalMin[axis]; }
  float totalPreferred(int axis) const { return _totalPreferred[axis]; }
  float totalFlexible(int axis) const { return _totalFlexible[axis]; }
  // Offset of a block of `required` units (padding excluded) from the start edge of an axis.
  float startOffset(int axis, float required) const;
  float alignmentOnAxis(int axis) const;
  // Places a child along an axis from the start edge (left, or top), with or without a size.
  static void setChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  static void setChildAlongAxis(RectTransform* child, int axis, float pos);
  Vector2 ownSize() const;

  std::vector<RectTransform*> _children;

private:
  float _totalMin[2] = {0, 0};
  float _totalPreferred[2] = {0, 0};
  float _totalFlexible[2] = {0, 0};
};

}  // namespace engine
