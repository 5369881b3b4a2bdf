/*
 * Decides whether the player sees the licence message or goes straight on, and raises eulaOk in
 * either case once that is settled.
 */
#include "progression/privacy/EulaDialog.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(EulaDialog) {
  r.field("showAtStart", &EulaDialog::showAtStart);
  r.field("showLimit", &EulaDialog::showLimit);
  r.field("eulaMessage", &EulaDialog::eulaMessage);
  r.field("eulaOk", &EulaDialog::eulaOk);
  r.field("viewEula", &EulaDialog::viewEula);
  r.field("debug", &EulaDialog::debug);
  r.method("show", &EulaDialog::show);
  r.method("agreeButtonPressed", &EulaDialog::agreeButtonPressed);
  r.method("agreedContinueOrViewPressed", &EulaDialog::agreedContinueOrViewPressed);
}

void EulaDialog::start() {
  if (showAtStart) show();
}

void EulaDialog::show() {
  if (!showLimit.isLimited(false) || debug)
    eulaMessage.open();
  else
    eulaOk.invoke();
}

void EulaDialog::agreeButtonPressed() {
  // Counted before the event, so a listener that calls show() again already meets the updated
  // limit.
  showLimit.markUsed();
  eulaOk.invoke();
}

void EulaDialog::agreedContinueOrViewPressed(MessageBox::Result result) {
  // viewEula comes before eulaOk, and neither touches the limit.
  if (result != MessageBox::Result::OK) viewEula.invoke();
  eulaOk.invoke();
}
