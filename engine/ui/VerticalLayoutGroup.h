#pragma once
// Places the children in a column, top to bottom.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  TW_CLASS(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
  void calculateLayoutInputHorizontal() override;
  void calculateLayoutInputVertical() override { calcAlongAxis(1, true); }
  void setLayoutHorizontal() override { setChildrenAlongAxis(0, true); }
  void setLayoutVertical() override { setChildrenAlongAxis(1, true); }
};

}  // namespace engine
