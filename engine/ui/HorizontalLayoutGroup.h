#pragma once
// Places the children in a row, left to right.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  TW_CLASS(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
  void calculateLayoutInputHorizontal() override;
  void calculateLayoutInputVertical() override { calcAlongAxis(1, false); }
  void setLayoutHorizontal() override { setChildrenAlongAxis(0, false); }
  void setLayoutVertical() override { setChildrenAlongAxis(1, false); }
};

}  // namespace engine
