#pragma once
// Sizes its own rectangle to the minimum or preferred size of its layout (a group's total
// or a text's measured size), per axis, keeping the anchors.
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
  TW_CLASS(ContentSizeFitter, UIBehaviour)
public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;  // how the width is set
  FitMode verticalFit = FitMode::Unconstrained;    // how the height is set

  void setLayoutHorizontal() override { fit(0); }
  void setLayoutVertical() override { fit(1); }

private:
  void fit(int axis);
};

}  // namespace engine
