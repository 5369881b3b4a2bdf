/*
 * Enabling the object leads to mark, directly or through a delayed call by name, and mark passes
 * the page to the shared Tutorials instance.
 */
#include "ui/tutorial/TutorialsMarkShown.h"

#include "engine/reflect/Registry.h"
#include "ui/tutorial/Tutorials.h"

TW_REGISTER(TutorialsMarkShown) {
  r.field("logOnAwake", &TutorialsMarkShown::logOnAwake);
  r.field("logPage", &TutorialsMarkShown::logPage);
  r.field("setAsFullyCompleted", &TutorialsMarkShown::setAsFullyCompleted);
  r.field("delay", &TutorialsMarkShown::delay);
  r.method("mark", &TutorialsMarkShown::mark);
}

void TutorialsMarkShown::onEnable() {
  if (!logOnAwake) return;
  // Drops a call still pending from an earlier enable, so re-enabling restarts the wait.
  cancelInvoke("mark");
  if (delay != 0) invoke("mark", delay);
  else mark();
}

void TutorialsMarkShown::mark() {
  if (!Tutorials::hasInstance()) return;
  if (setAsFullyCompleted) Tutorials::i()->setPageFullyComplete(logPage);
  else Tutorials::i()->markPageShown(logPage, true);
}
