/*
 * Turns blocking open and close calls into one counter on the instance and switches the dialog
 * with it: two opens and one close leave the count at 1 and the dialog on.
 */
#include "services/NetworkConnections.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(NetworkConnections) {
  r.field("dialogRoot", &NetworkConnections::dialogRoot);
  r.field("blockingConnectionAmount", &NetworkConnections::blockingConnectionAmount).notScene();
}

void NetworkConnections::openConnection(bool blocking) {
  if (!blocking) return;
  if (NetworkConnections* n = i()) n->open();
}

void NetworkConnections::closeConnection(bool blocking) {
  if (!blocking) return;
  if (NetworkConnections* n = i()) n->close();
}

void NetworkConnections::awake() { showDialog(blockingConnectionAmount > 0); }

void NetworkConnections::open() {
  if (++blockingConnectionAmount == 1) showDialog(true);
}

void NetworkConnections::close() {
  // An unmatched close stays at 0 instead of reaching -1, so the next open still counts to 1 and
  // shows the dialog.
  if (blockingConnectionAmount > 0) --blockingConnectionAmount;
  if (blockingConnectionAmount == 0) showDialog(false);
}

void NetworkConnections::showDialog(bool on) {
  if (engine::GameObject* d = dialogRoot.get()) d->setActive(on);
}
