/*
 * Turns a count of blocking connections into a waiting dialog that neither flickers nor stays
 * forever. The first open schedules the delayed show and the time limit; the close that brings the
 * count to 0 asks for the hide, which postpones itself until the dialog has stood long enough. The
 * show, the hide and the limit are pending calls that cancel one another, so a change to one has
 * to keep those cancellations matched.
 */
#include "ui/NetworkConnections.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"

using engine::cat;

TW_REGISTER(NetworkConnections) {
  r.field("dialogRoot", &NetworkConnections::dialogRoot);
  r.field("noNetworkConnectionMessage", &NetworkConnections::noNetworkConnectionMessage);
  r.field("waitBeforeShow", &NetworkConnections::waitBeforeShow);
  r.field("minimumShowTime", &NetworkConnections::minimumShowTime);
  r.field("timeoutTime", &NetworkConnections::timeoutTime);
  r.field("maxShowTime", &NetworkConnections::maxShowTime);
  r.field("blockingConnectionAmount", &NetworkConnections::blockingConnectionAmount).notScene();
  r.field("lastShow", &NetworkConnections::lastShow).notScene();
  r.method("showDialog", &NetworkConnections::showDialog);
  r.method("hideDialog", &NetworkConnections::hideDialog);
  r.method("setDialogActive", &NetworkConnections::setDialogActive);
  r.method("maxShowReached", &NetworkConnections::maxShowReached);
}

namespace {
// A scene time that is not a number of seconds at or above 0 takes its default.
void checkSeconds(float& value, float fallback, const char* name) {
  // The finite test is needed for infinity, which would pass the comparison; 0 is allowed and
  // means no delay.
  if (std::isfinite(value) && value >= 0) return;
  engine::Log::warning(cat("NetworkConnections: ", name, " ", value, " is not a time in seconds; using ", fallback));
  value = fallback;
}
}  // namespace

void NetworkConnections::openConnection(bool blocking) {
  if (!blocking) return;
  if (NetworkConnections* n = i()) n->open();
}

void NetworkConnections::closeConnection(bool blocking) {
  if (!blocking) return;
  if (NetworkConnections* n = i()) n->close();
}

bool NetworkConnections::isNetAvailable(bool showDialog) {
  engine::SystemInfo* system = engine::Services::systemInfo();
  // Without a system info service the device counts as online, so callers are not blocked.
  if (!system || system->internetReachable()) return true;
  if (showDialog)
    if (NetworkConnections* n = i()) n->noNetworkConnectionMessage.open();
  return false;
}

float NetworkConnections::_connectionTime() const { return float(engine::Time::time() - lastShow); }

void NetworkConnections::awake() {
  // Must come first: lastShow is derived from the checked minimumShowTime.
  checkTimes();
  // So that a first hide is never held back.
  lastShow = -minimumShowTime;
  setDialog(false);
}

void NetworkConnections::checkTimes() {
  checkSeconds(waitBeforeShow, 0.2f, "waitBeforeShow");
  checkSeconds(minimumShowTime, 0.25f, "minimumShowTime");
  checkSeconds(maxShowTime, 15, "maxShowTime");
  // The progress bar divides by it.
  if (!(std::isfinite(timeoutTime) && timeoutTime > 0)) {
    engine::Log::warning(cat("NetworkConnections: timeoutTime ", timeoutTime, " is not a positive time; using 5"));
    timeoutTime = 5;
  }
}

void NetworkConnections::open() {
  // Only the step from 0 to 1 shows the dialog; further connections do not restart the delay or
  // the time limit.
  if (++blockingConnectionAmount == 1) showDialog();
}

void NetworkConnections::close() {
  // Closes may still arrive after maxShowReached cleared the count. A negative count would make
  // the next open reach 0 instead of 1 and show no dialog.
  if (blockingConnectionAmount > 0) --blockingConnectionAmount;
  if (blockingConnectionAmount == 0) hideDialog();
}

void NetworkConnections::showDialog() {
  // A hide still pending from the previous connection would otherwise close the dialog under the
  // new one.
  cancelInvoke("hideDialog");
  cancelInvoke("maxShowReached");
  cancelInvoke("setDialogActive");
  if (waitBeforeShow > 0)
    invoke("setDialogActive", waitBeforeShow);
  else
    setDialogActive();
  // Runs from the request, not from the appearance: with a 0.2 s wait and a 15 s limit the dialog
  // is visible for about 14.8 s at most.
  invoke("maxShowReached", maxShowTime);
}

void NetworkConnections::setDialogActive() {
  lastShow = float(engine::Time::time());
  setDialog(true);
}

void NetworkConnections::hideDialog() {
  const float shown = _connectionTime();
  // With a minimum of 0.25 s and 0.1 s shown, the hide runs again 0.15 s later. At time scale 0
  // game time stands still and a delayed call would not come due, so the dialog hides at once.
  if (shown < minimumShowTime && engine::Time::timeScale() > 0) {
    cancelInvoke("hideDialog");
    invoke("hideDialog", minimumShowTime - shown);
    return;
  }
  cancelInvoke("hideDialog");
  // Drops a show that is still waiting, so a connection shorter than waitBeforeShow never brings
  // up the dialog.
  cancelInvoke("setDialogActive");
  cancelInvoke("maxShowReached");
  setDialog(false);
}

void NetworkConnections::maxShowReached() {
  hideDialog();
  blockingConnectionAmount = 0;
}

void NetworkConnections::setDialog(bool on) {
  if (engine::GameObject* d = dialogRoot.get()) d->setActive(on);
}
