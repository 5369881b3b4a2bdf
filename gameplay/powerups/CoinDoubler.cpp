/*
 * Subscribes to the counter's pick-up set while enabled and passes each pick-up to pickupCallback
 * once more; without a counter or a set at enable time nothing is subscribed.
 */
#include "gameplay/powerups/CoinDoubler.h"

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(CoinDoubler) { r.field("counter", &CoinDoubler::counter); }

void CoinDoubler::onEnable() {
  PickupsGameplayComponent* c = counter.get();
  PickUps* set = c ? c->pickups.get() : nullptr;
  if (!set) return;
  Ref<CoinDoubler> self(this);
  _picked = set->pickUpCallback.addListener([self](PickUp* pickUp, CharacterBase* character) {
    CoinDoubler* d = self.get();
    PickupsGameplayComponent* c = d ? d->counter.get() : nullptr;
    if (c) c->pickupCallback(pickUp, character);
  });
}

void CoinDoubler::onDisable() { _picked.reset(); }
