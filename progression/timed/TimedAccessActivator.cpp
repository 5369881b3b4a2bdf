/*
 * Copies a gate's answer into the target's active state at set moments, without watching the gate,
 * so a later change shows only after another Refresh.
 */
#include "progression/timed/TimedAccessActivator.h"

#include "engine/reflect/Registry.h"
#include "progression/timed/TimedAccess.h"

TW_REGISTER(TimedAccessActivator) {
  r.field("timedAccess", &TimedAccessActivator::timedAccess);
  r.field("target", &TimedAccessActivator::target);
  r.field("mode", &TimedAccessActivator::mode);
  r.method("Refresh", &TimedAccessActivator::Refresh);
}

void TimedAccessActivator::onEnable() {
  Refresh();
  // A gate that holds no timer yet reports access unless locked, so a stored cooldown could look
  // open at the first refresh.
  invoke("Refresh", 0.1f);
}

void TimedAccessActivator::Refresh() {
  TimedAccess* gate = timedAccess.get();
  engine::GameObject* shown = target.get();
  if (!gate || !shown) return;
  switch (mode) {
    case Mode::ACTIVATE_WHEN_ACCESS: shown->setActive(gate->hasAccess()); break;
    case Mode::DEACTIVATE_WHEN_ACCESS: shown->setActive(!gate->hasAccess()); break;
    case Mode::ACTIVATE_WHEN_LOCKED: shown->setActive(gate->isLocked()); break;
    case Mode::DEACTIVATE_WHEN_LOCKED: shown->setActive(!gate->isLocked()); break;
    case Mode::NO_ACTION: break;
  }
}
