/*
 * Steps through the direct children, one per enable or per call by name. currentActiveIndex is the
 * only state carried between steps and already points at the child to show next.
 */
#include "ui/ActivateChildsBackToBack.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "framework/core/TransformExtension.h"

TW_REGISTER(ActivateChildsBackToBack) {
  r.field("activateOnEnable", &ActivateChildsBackToBack::activateOnEnable);
  r.field("currentActiveIndex", &ActivateChildsBackToBack::currentActiveIndex);
  r.method("activateNextChild", &ActivateChildsBackToBack::activateNextChild);
}

void ActivateChildsBackToBack::onEnable() {
  if (activateOnEnable) activateNextChild();
}

void ActivateChildsBackToBack::activateNextChild() {
  const int count = static_cast<int>(gameObject()->childCount());
  // Returning here also keeps the modulo below from dividing by zero.
  if (count == 0) return;
  TransformExtension::setActiveChildren(transform(), false);
  // A scene value outside the children starts over at the first.
  if (currentActiveIndex < 0 || currentActiveIndex >= count) currentActiveIndex = 0;
  gameObject()->child(static_cast<size_t>(currentActiveIndex))->setActive(true);
  // With three children the index runs 0, 1, 2 and back to 0.
  currentActiveIndex = (currentActiveIndex + 1) % count;
}
