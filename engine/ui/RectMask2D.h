#pragma once
// Clips everything below it to its rectangle (drawing and pointer hits), as scroll view
// viewports need.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectMask2D : public UIBehaviour {
  TW_CLASS(RectMask2D, UIBehaviour)
};

}  // namespace engine
