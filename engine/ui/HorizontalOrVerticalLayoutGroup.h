#pragma once
// Places the children in a row or a column: along the main axis one after the other with
// spacing, sized between their minimum and preferred sizes and sharing spare room by their
// flexible sizes; across it, each fills or aligns within the group.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  TW_CLASS(HorizontalOrVerticalLayoutGroup, LayoutGroup)
public:
  float spacing = 0.0f;                // gap between neighbouring children
  bool childForceExpandWidth = true;   // children take spare width as if flexible
  bool childForceExpandHeight = true;  // children take spare height as if flexible
  bool childControlWidth = true;       // the group sets the children's widths
  bool childControlHeight = true;      // the group sets the children's heights
  bool reverseArrangement = false;     // last child first

protected:
  void calcAlongAxis(int axis, bool isVertical);
  void setChildrenAlongAxis(int axis, bool isVertical);

private:
  void childSizes(RectTransform* child, int axis, bool control, bool forceExpand, float& min, float& preferred,
                  float& flexible) const;
};

}  // namespace engine
