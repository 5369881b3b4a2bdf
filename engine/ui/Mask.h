#pragma once
// Clips everything below it to its graphic's rectangle (drawing and pointer hits); the
// graphic itself is drawn only when showMaskGraphic is set. Clipping is rectangular.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Mask : public UIBehaviour {
  TW_CLASS(Mask, UIBehaviour)
public:
  bool showMaskGraphic = true;  // draw the masking graphic itself
};

}  // namespace engine
