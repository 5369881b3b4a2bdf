/*
 * Picks a random child at start, at enable or on a call by name, hides all children and shows the
 * pick. lastIndex carries the pick over to the next call, which can then exclude it.
 */
#include "ui/ActivateRandomChild.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "framework/core/RandomExt.h"
#include "framework/core/TransformExtension.h"

TW_REGISTER(ActivateRandomChild) {
  r.field("activateOnStart", &ActivateRandomChild::activateOnStart);
  r.field("activateOnEnable", &ActivateRandomChild::activateOnEnable);
  r.field("neverSameInRow", &ActivateRandomChild::neverSameInRow);
  r.field("lastIndex", &ActivateRandomChild::lastIndex);
  r.method("activateRandomChild", &ActivateRandomChild::activateRandomChild);
}

// With both flags set, start and onEnable each make their own pick, and the later one replaces the
// earlier.
void ActivateRandomChild::start() {
  if (activateOnStart) activateRandomChild();
}

void ActivateRandomChild::onEnable() {
  if (activateOnEnable) activateRandomChild();
}

void ActivateRandomChild::activateRandomChild() {
  const int count = static_cast<int>(gameObject()->childCount());
  if (count == 0) return;
  TransformExtension::setActiveChildren(transform(), false);
  const int index = neverSameInRow ? RandomExt::randomIndexForArrayButNot(count, lastIndex)
                                   : RandomExt::randomIndexForArray(count);
  gameObject()->child(static_cast<size_t>(index))->setActive(true);
  // Stored even while neverSameInRow is off, so switching it on later already excludes the last
  // pick.
  lastIndex = index;
}
