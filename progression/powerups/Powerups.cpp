/*
 * Keeps the running powerups in a map by item id, each tied to a countdown held by Timers.
 * Activation adds an entry and the timer's callback removes it; the started and ended events
 * follow the change, so listeners that query the map see the new state. A received item takes a
 * longer way: it is remembered, offered in a message box, and on OK handed to the default
 * activation settings, which lead back to activatePowerup.
 */
#include "progression/powerups/Powerups.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/powerups/PowerupActivationSettings.h"
#include "economy/store/Storefront.h"
#include "economy/store/Storefronts.h"
#include "ui/InGameNotificator.h"

using namespace engine;

TW_REGISTER(Powerups) {
  r.field("timerPrefsId", &Powerups::timerPrefsId);
  r.field("powerupCatalog", &Powerups::powerupCatalog);
  r.field("powerupInventory", &Powerups::powerupInventory);
  r.field("defaultActivationSettings", &Powerups::defaultActivationSettings);
  r.field("powerUpEndedNotification", &Powerups::powerUpEndedNotification);
  r.field("startPowerupImmediatelyMessage", &Powerups::startPowerupImmediatelyMessage);
  r.field("powerupActiveStartLaterMessage", &Powerups::powerupActiveStartLaterMessage);
  r.field("askToStartPowerupAfterReceiving", &Powerups::askToStartPowerupAfterReceiving);
  r.field("verbose", &Powerups::verbose);
  r.method("openReceivedOffer", &Powerups::openReceivedOffer);
  r.method("startLastReceivedPowerupMessaboxResult", &Powerups::startLastReceivedPowerupMessaboxResult);
}

// Restored and new timers share this callback. It holds a Ref, so a timer that outlives this
// object calls nothing.
Timers::Callback Powerups::listener() {
  Ref<Powerups> self(this);
  return [self](Timer::Result r, Timer* timer, int times) {
    if (Powerups* p = self.get()) p->powerupTimerReady(r, timer, times);
  };
}

void Powerups::start() {
  Catalog* catalog = powerupCatalog.get();
  if (!catalog) Log::error(cat("Powerups: ", name(), " has no powerup catalog; no powerup can run"));
  // Claimed here, before the store drops unclaimed timers at frame 10.
  Timers* timers = Timers::i();
  if (catalog && timers) {
    // Only catalog items are looked up, by a key built from their id. An item that gets no timer
    // back was not running and stays out of the map.
    for (const ItemPtr& item : catalog->items) {
      if (!item || !item->_id()) continue;
      const std::string& id = *item->_id();
      if (auto timer = timers->getWithTemplate(nullptr, timerPrefsId, timerKey(id), listener()))
        activePowerups[id] = ActivePowerup{item, timer};
    }
  }
  // Switches that started before the registry follow the restored powerups too.
  for (const auto& [id, running] : activePowerups) powerupStarted.invoke(id);
  Ref<Powerups> self(this);
  // Both boxes report to the same handler, which acts on the last received item whichever box was
  // open.
  for (MessageBoxView* offer : {&startPowerupImmediatelyMessage, &powerupActiveStartLaterMessage})
    if (offer->readyCallback)
      offer->readyCallback->addPermanentListener([self](MessageBox::Result r) {
        if (Powerups* p = self.get()) p->startLastReceivedPowerupMessaboxResult(r);
      });
  // The stores' select buttons of owned powerups are how a kept powerup is started later.
  if (Storefronts::hasInstance())
    for (const Ref<Storefront>& store : Storefronts::i()->stores)
      if (Storefront* s = store.get()) {
        Ref<Storefront> from(s);
        _storeSelections.push_back(s->itemSelectedEvent.addListener([self, from](ItemPtr item) {
          if (Powerups* p = self.get()) p->useSelectedPowerup(item, from.get());
        }));
      }
  if (askToStartPowerupAfterReceiving && powerupInventory) {
    _itemAdded = powerupInventory->callOnItemAdded.addListener([self](ItemPtr item) {
      if (Powerups* p = self.get()) p->runAskToStartPowerupAfterReceiving(std::move(item));
    });
  }
}

// Every refusal comes before the inventory is touched, so a start that returns false costs no
// item.
bool Powerups::activatePowerup(const ItemPtr& item, const TimerTemplate& timerTemplate, bool decreaseFromInventory) {
  Catalog* catalog = powerupCatalog.get();
  if (!item || !item->_id() || !catalog || !catalog->hasItemWithId(*item->_id())) return false;
  const std::string id = *item->_id();
  // A running powerup is never stacked: its timer would be lost.
  if (isPowerupActivated(id)) return false;
  Timers* timers = Timers::i();
  if (!timers) {
    Log::error(cat("Powerups: no Timers; ", id, " cannot run"));
    return false;
  }
  if (Inventory* inventory = powerupInventory.get(); inventory && decreaseFromInventory) inventory->removeOneItemWith(id);
  auto timer = timers->addWithTemplate(&timerTemplate, timerPrefsId, timerKey(id), listener());
  // Stores the catalog's item for the id instead of the caller's, as start does for restored
  // powerups.
  activePowerups[id] = ActivePowerup{catalog->getItemWithId(id), timer};
  // The entry is already in the map here, so the achievement check and the started listeners find
  // the powerup active.
  if (AchievementManager::hasInstance()) AchievementManager::i()->checkForCompletion();
  if (verbose) Log::info(cat("Powerups: activated ", id));
  powerupStarted.invoke(id);
  return true;
}

const Powerups::ActivePowerup* Powerups::isPowerupActivated(const Item* item) const {
  return item && item->_id() ? isPowerupActivated(*item->_id()) : nullptr;
}

// The pointer leads into the map and holds only until the powerup's entry is removed; starting
// other powerups does not disturb it.
const Powerups::ActivePowerup* Powerups::isPowerupActivated(const std::string& id) const {
  auto it = activePowerups.find(id);
  return it == activePowerups.end() ? nullptr : &it->second;
}

const Powerups::ActivePowerup* Powerups::getFirstActivePowerup() const {
  // First by id, not by start time: with "a" and "b" running it is "a", even if "b" started
  // earlier.
  return activePowerups.empty() ? nullptr : &activePowerups.begin()->second;
}

void Powerups::useSelectedPowerup(const ItemPtr& item, Storefront* store) {
  Catalog* catalog = powerupCatalog.get();
  // The listener sits on every store, so selections of items outside the powerup catalog arrive
  // here too and are ignored.
  if (!item || !item->_id() || !catalog || !catalog->hasItemWithId(*item->_id())) return;
  PowerupActivationSettings* settings = defaultActivationSettings.get();
  if (!settings) {
    Log::error(cat("Powerups: ", name(), " has no default activation settings; ", *item->_id(), " waits"));
    return;
  }
  // The store rebuilt its tiles before it reported the selection: they show the start only now.
  if (settings->activatePowerup(item) && store) store->rebuild();
}

void Powerups::runAskToStartPowerupAfterReceiving(ItemPtr item) {
  if (!item) return;
  // Only the latest item is remembered: a second one received before the answer takes the place of
  // the first.
  lastReceivedUnstartedPowerup = item;
  // A frame later, so that the box of the purchase that brought it comes first.
  invoke("openReceivedOffer", 0);
}

void Powerups::openReceivedOffer() {
  const ItemPtr item = lastReceivedUnstartedPowerup;
  if (!item) return;
  // Chosen when the box opens, not when the item arrives, so a powerup started or ended in between
  // gets the fitting message.
  MessageBoxView& message = isPowerupActivated(item.get()) ? powerupActiveStartLaterMessage : startPowerupImmediatelyMessage;
  message.fillTemplates("name", item->_data().getString("title", ""));
  message.setImage(item->_data().getString("icon", ""));
  message.open();
}

void Powerups::startLastReceivedPowerupMessaboxResult(MessageBox::Result result) {
  // Taken out before the answer is judged, so each offer is used once: a second result finds
  // nothing pending, and any answer but OK drops the offer.
  ItemPtr pending = std::move(lastReceivedUnstartedPowerup);
  lastReceivedUnstartedPowerup.reset();
  if (!pending || result != MessageBox::Result::OK) return;
  // OK on the start-later box changes nothing while that powerup still runs, because
  // activatePowerup refuses it.
  if (PowerupActivationSettings* settings = defaultActivationSettings.get())
    settings->activatePowerup(pending);
  else
    Log::error(cat("Powerups: ", name(), " has no default activation settings; ", pending->_idOrEmpty(), " waits"));
}

void Powerups::powerupTimerReady(Timer::Result, Timer* timer, int) {
  // The callback brings no id, so the entry is found by the timer's address. A timer without an
  // entry, for instance after forgetAll, is ignored.
  auto it = activePowerups.begin();
  while (it != activePowerups.end() && it->second.timer.get() != timer) ++it;
  if (it == activePowerups.end()) return;
  // Item and id are copied because erase destroys the entry, and both are needed afterwards.
  ItemPtr item = it->second.item;
  const std::string id = it->first;
  // Removed before the ended event, so a follower such as PowerupSetActive finds the powerup
  // inactive and switches its target off.
  activePowerups.erase(it);
  if (verbose) Log::info(cat("Powerups: ended ", id));
  if (powerUpEndedNotification && InGameNotificator::hasInstance()) {
    // An item without a title is announced by its id.
    const std::string title = item ? item->_data().getString("title", id) : id;
    InGameNotificator::i()->show(
        std::make_shared<NotificationContent>(powerUpEndedNotification->duplicateAndfillTemplates("name", title)));
  }
  powerupEnded.invoke(id);
}

void Powerups::forgetAll() {
  std::map<std::string, ActivePowerup> ended;
  // The swap empties the map before the first event, so listeners no longer find the old powerups
  // running. It also keeps the loop on a separate map, which a listener that starts a powerup
  // cannot change. Unlike a countdown that runs out, this shows no notification.
  ended.swap(activePowerups);
  lastReceivedUnstartedPowerup.reset();
  for (const auto& [id, running] : ended) powerupEnded.invoke(id);
}
