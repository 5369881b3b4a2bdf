/*
 * Forwards its own enabling and disabling to the tutorial set, each behind its own flag, and does
 * nothing when no Tutorials instance exists.
 */
#include "ui/tutorial/HideTutorials.h"

#include "engine/reflect/Registry.h"
#include "ui/tutorial/Tutorials.h"

TW_REGISTER(HideTutorials) {
  r.field("onEnable", &HideTutorials::onEnable_);
  r.field("onDisable", &HideTutorials::onDisable_);
}

void HideTutorials::onEnable() {
  if (onEnable_ && Tutorials::hasInstance()) Tutorials::i()->hideAllPages();
}

void HideTutorials::onDisable() {
  if (onDisable_ && Tutorials::hasInstance()) Tutorials::i()->hideAllPages();
}
