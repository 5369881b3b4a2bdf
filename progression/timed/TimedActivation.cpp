/*
 * Turns the scene's delay into one pending call of deactivate, which switches off the whole object
 * and not just this component.
 */
#include "progression/timed/TimedActivation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(TimedActivation) {
  r.field("deactivateAfter", &TimedActivation::deactivateAfter);
  r.method("deactivate", &TimedActivation::deactivate);
}

void TimedActivation::onEnable() {
  // Each enabling starts the delay afresh.
  cancelInvoke();
  // Tested apart from the sign, since an infinite delay would pass the test for more than 0.
  if (!std::isfinite(deactivateAfter)) {
    engine::Log::error(engine::cat("TimedActivation: ", name(), " has no finite delay; it stays on"));
    return;
  }
  if (deactivateAfter > 0) invoke("deactivate", deactivateAfter);
}

void TimedActivation::deactivate() { gameObject()->setActive(false); }
