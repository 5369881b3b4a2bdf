/*
 * Draws one angle in awake and sets it as the local rotation; a draw of 0 leaves the existing
 * rotation alone.
 */
#include "ui/anim/UIRandomRotation.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(UIRandomRotation) { r.field("rotAmount", &UIRandomRotation::rotAmount); }

void UIRandomRotation::awake() {
  float a = rotAmount.value();
  if (a != 0) transform()->setLocalRotation(Quaternion::euler(0, 0, a));
}
