#pragma once
// The registry of running powerups. A powerup is a catalog item that, once activated, runs for
// the length of its own persistent countdown; while it runs, the scene objects tied to it are
// on, its store tile shows the time left and will not sell it again, and achievements can test
// it. Owned powerups wait in the powerup inventory; a received one may be offered at once.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/core/NotificationContent.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsId.h"
#include "framework/time/Timer.h"
#include "framework/time/Timers.h"
#include "ui/MessageBoxView.h"

class PowerupActivationSettings;
class Storefront;

class Powerups : public SingletonBehaviour<Powerups> {
  TW_CLASS(Powerups, engine::Behaviour)
public:
  // A powerup's timer id is linked under this prefix and the item id.
  static constexpr const char* timerIdKeyPrefix = "Powerup_";

  struct ActivePowerup {
    ItemPtr item;
    std::shared_ptr<Timer> timer;
  };

  // The stored object that links the powerup timers.
  PrefsId timerPrefsId;
  engine::Ref<Catalog> powerupCatalog;
  // Owned, not yet started; optional.
  engine::Ref<Inventory> powerupInventory;
  // How a received powerup starts from the offer message.
  engine::Ref<PowerupActivationSettings> defaultActivationSettings;
  // Banner at a powerup's end; "name" is the powerup's title.
  std::shared_ptr<NotificationContent> powerUpEndedNotification;
  // The offer to start a received powerup now, and the notice when it already runs ("name").
  MessageBoxView startPowerupImmediatelyMessage;
  MessageBoxView powerupActiveStartLaterMessage;
  bool askToStartPowerupAfterReceiving = true;
  // The powerup of the open offer (runtime).
  ItemPtr lastReceivedUnstartedPowerup;
  // The running powerups by item id (runtime).
  std::map<std::string, ActivePowerup> activePowerups;
  bool verbose = false;
  // Raised with the item id when a powerup starts (or is found running at start) / ends.
  engine::Event<std::string> powerupStarted;
  engine::Event<std::string> powerupEnded;

  void start() override;

  // Starts the powerup with a fresh timer from the template; false (nothing changed) when the
  // catalog lacks it or it already runs.
  bool activatePowerup(const ItemPtr& item, const TimerTemplate& timerTemplate, bool decreaseFromInventory);
  const ActivePowerup* isPowerupActivated(const Item* item) const;
  const ActivePowerup* isPowerupActivated(const std::string& id) const;
  bool isAnyPowerupsActivated() const { return !activePowerups.empty(); }
  const ActivePowerup* getFirstActivePowerup() const;
  const std::map<std::string, ActivePowerup>& getActivePowerups() const { return activePowerups; }

  Catalog* _catalog() const { return powerupCatalog.get(); }
  Inventory* _inventory() const { return powerupInventory.get(); }
  PowerupActivationSettings* _defaultActivationSettings() const { return defaultActivationSettings.get(); }

  // Listener of the inventory's additions: the offer to start the powerup now.
  void runAskToStartPowerupAfterReceiving(ItemPtr item);
  // Opens the offer of the last received powerup.
  void openReceivedOffer();
  // Result of both offer messages.
  void startLastReceivedPowerupMessaboxResult(MessageBox::Result result);
  // Completion callback of every powerup timer.
  void powerupTimerReady(Timer::Result result, Timer* timer, int times);
  // A full reset: every running powerup is forgotten and its switches go off, with no banner;
  // the caller empties the timer store.
  void forgetAll();

  // A store selection of an owned powerup starts it through the default settings.
  void useSelectedPowerup(const ItemPtr& item, Storefront* store);

  static std::string timerKey(const std::string& id) { return timerIdKeyPrefix + id; }

private:
  Timers::Callback listener();
  engine::Subscription _itemAdded;
  std::vector<engine::Subscription> _storeSelections;
};
