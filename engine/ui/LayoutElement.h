#pragma once
// Overrides the sizes that layout groups see for this object, or takes it out of their layout.
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
  TW_CLASS(LayoutElement, UIBehaviour)
public:
  bool ignore = false;           // the parent's group skips this object (field "ignoreLayout")
  float minWidthValue = -1;      // minimum width; below 0: not set (field "minWidth")
  float minHeightValue = -1;     // minimum height (field "minHeight")
  float preferredWidthValue = -1;   // preferred width (field "preferredWidth")
  float preferredHeightValue = -1;  // preferred height (field "preferredHeight")
  float flexibleWidthValue = -1;    // share of spare width (field "flexibleWidth")
  float flexibleHeightValue = -1;   // share of spare height (field "flexibleHeight")
  int priority = 1;              // wins over the object's other elements (field "layoutPriority")

  bool ignoreLayout() const override { return ignore; }
  float minWidth() const override { return minWidthValue; }
  float preferredWidth() const override { return preferredWidthValue; }
  float flexibleWidth() const override { return flexibleWidthValue; }
  float minHeight() const override { return minHeightValue; }
  float preferredHeight() const override { return preferredHeightValue; }
  float flexibleHeight() const override { return flexibleHeightValue; }
  int layoutPriority() const override { return priority; }
};

}  // namespace engine
