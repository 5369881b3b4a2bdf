/*
 * Lists the container settings that are transferred to and from data, and carries out the paid
 * opening. Opening only takes the price and changes the state; delivering the content is a
 * separate step.
 */
#include "economy/containers/Container.h"

#include "economy/Commodity.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"

TW_REGISTER(CommonContainer) {}
TW_TRANSFERRABLE(CommonContainer);

TW_REGISTER(Container) {
  r.field("state", &Container::state).transfer();
  r.field("price", &Container::price).transfer();
  r.field("contentHidden", &Container::contentHidden).transfer();
  r.field("rarity", &Container::rarity).transfer();
  r.field("order", &Container::order).transfer();
  r.field("canBeDoubled", &Container::canBeDoubled).transfer();
}

// The null test comes first because the others read through the price.
bool Container::hasPriceToPay() const { return price && price->_asCommodity() && price->amount != 0.0f; }

bool Container::open() {
  // The commodity opens its not-enough flow itself when the payment is refused.
  if (hasPriceToPay() && !price->decFromTarget(true)) return false;
  // Reached only when nothing was owed or the payment succeeded.
  state = State::OPEN;
  return true;
}
