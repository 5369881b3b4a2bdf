#pragma once
// Keeps its own rectangle at a width-to-height ratio: one side follows the other, or the
// rectangle fits inside (or covers) its parent's, so a picture keeps its proportions.
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RatioKeeper : public UIBehaviour, public ILayoutSelfController {
  TW_CLASS(RatioKeeper, UIBehaviour)
public:
  enum class RatioRule { None, HeightFromWidth, WidthFromHeight, InsideParent, CoverParent };

  RatioRule rule = RatioRule::None;  // which side follows, or how the parent is filled
  float ratio = 1;  // width / height

  // Sets the ratio and fits at once (a ratio of 0 or less is ignored: it has no height).
  void setRatio(float r);
  void setLayoutHorizontal() override { fit(); }
  void setLayoutVertical() override { fit(); }
  void onEnable() override;

private:
  void fit();
};

}  // namespace engine
