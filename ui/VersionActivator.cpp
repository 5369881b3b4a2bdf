/*
 * Each enable writes the mask's answer to the target, after filling in the own object if needed.
 */
#include "ui/VersionActivator.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(VersionActivator) {
  r.field("target", &VersionActivator::target);
  r.field("activeIn", &VersionActivator::activeIn);
}

void VersionActivator::onEnable() {
  if (!target.get()) target = engine::Ref<engine::GameObject>(gameObject());
  target.get()->setActive(activeIn.isActive());
}
