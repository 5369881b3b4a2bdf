/*
 * Registers both mask components for reflection; only Mask has a field.
 */
#include "engine/ui/Mask.h"

#include "engine/reflect/Registry.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

TW_REGISTER(Mask) { r.field("showMaskGraphic", &Mask::showMaskGraphic); }

TW_REGISTER(RectMask2D) {}

}  // namespace engine
