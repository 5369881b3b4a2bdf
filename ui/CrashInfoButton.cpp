/*
 * Asks the crash reporter once, at start, and applies the answer to its object and animation;
 * later changes are not followed.
 */
#include "ui/CrashInfoButton.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "ui/CrashReporter.h"

TW_REGISTER(CrashInfoButton) {
  r.field("visibleOnlyWithCrashes", &CrashInfoButton::visibleOnlyWithCrashes);
  r.field("animOnlyWithCrashes", &CrashInfoButton::animOnlyWithCrashes);
  r.field("animator", &CrashInfoButton::animator);
}

void CrashInfoButton::start() {
  CrashReporter* reporter = CrashReporter::i();
  // A missing reporter counts as no crashes.
  const bool crashes = reporter && reporter->hasCrashes();
  if (visibleOnlyWithCrashes) gameObject()->setActive(crashes);
  if (animOnlyWithCrashes)
    if (UIAnimation* a = animator.get()) a->setEnabled(crashes);
}
