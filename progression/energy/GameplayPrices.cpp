/*
 * Explains the run price once, remembered in a stored preference, and can ask for the notification
 * permission right after.
 */
#include "progression/energy/GameplayPrices.h"

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "ui/NotificationDelivery.h"

using namespace engine;

TW_REGISTER(GameplayPrices) {
  r.field("costOfStartingGamePlay", &GameplayPrices::costOfStartingGamePlay);
  r.field("tutorialMessage", &GameplayPrices::tutorialMessage);
  r.field("askForNotifyPermissionAfterTutorial", &GameplayPrices::askForNotifyPermissionAfterTutorial);
  r.field("debug", &GameplayPrices::debug);
  r.method("showTutorialIfNeeded", &GameplayPrices::showTutorialIfNeeded);
}

void GameplayPrices::showTutorialIfNeeded() {
  const CommodityValue* price = getCurrentPrice();
  // A free run returns before the preference is written, so the explanation still comes once a run
  // costs something.
  if (!price || price->amount <= 0) return;
  if (!debug && Prefs::getInt(TutorialDialogShownKey, 0) == 1) return;
  tutorialMessage.open();
  if (!debug) Prefs::setInt(TutorialDialogShownKey, 1);
  // Reached only when the explanation was just opened, so outside debug mode the permission is
  // asked for at most once.
  if (askForNotifyPermissionAfterTutorial) {
    if (NotificationDelivery::hasInstance()) NotificationDelivery::i()->askForPermission();
    else Log::warning("GameplayPrices: no NotificationDelivery to ask for the notification permission");
  }
}
