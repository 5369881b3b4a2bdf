/*
 * Makes the three switches reflected fields; AutoUIAnimated and AutoUIAnimator read them from each
 * element's object.
 */
#include "ui/anim/AutoUIAnimationSettings.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(AutoUIAnimationSettings) {
  r.field("animateThis", &AutoUIAnimationSettings::animateThis);
  r.field("animateChildren", &AutoUIAnimationSettings::animateChildren);
  r.field("stayStill", &AutoUIAnimationSettings::stayStill);
}
