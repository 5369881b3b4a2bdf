#include "economy/displays/CommoditySinksStatusActivator.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(CommoditySinksStatusActivator) {
  r.field("target", &CommoditySinksStatusActivator::target);
  r.field("offTarget", &CommoditySinksStatusActivator::offTarget);
  r.field("sinks", &CommoditySinksStatusActivator::sinks);
  r.field("limitCommodity", &CommoditySinksStatusActivator::limitCommodity);
  r.field("mode", &CommoditySinksStatusActivator::mode);
  r.field("doNotShowForEmpty", &CommoditySinksStatusActivator::doNotShowForEmpty);
  r.field("not", &CommoditySinksStatusActivator::not_);
  r.field("onlyOnceInSession", &CommoditySinksStatusActivator::onlyOnceInSession);
  r.field("gameplayStatLimit", &CommoditySinksStatusActivator::gameplayStatLimit);
  r.method("updateStatus", &CommoditySinksStatusActivator::updateStatus);
  r.method("markShown", &CommoditySinksStatusActivator::markShown);
}

void CommoditySinksStatusActivator::onEnable() { updateStatus(); }

void CommoditySinksStatusActivator::updateStatus() {
  CommoditySinks* s = sinks.get();
  if (!s) return;
  Commodity* limit = limitCommodity.get();
  bool status = false;
  // A sink that the ANY modes found has a price: it already answers isAnyAvailable, whose
  // second pass would price every sink before it again.
  bool foundPriced = false;
  switch (mode) {
    case Mode::ALL_NEED: status = s->isAllInNeed(limit); break;
    case Mode::ANY_NEED: foundPriced = status = s->isAnyInNeed(limit) != nullptr; break;
    case Mode::ALL_ENOUGH: status = s->isEnoughForAll(limit); break;
    case Mode::ANY_ENOUGH: foundPriced = status = s->isEnoughForOne(limit) != nullptr; break;
  }
  // Inverted, a status that holds found nothing.
  if (not_) status = !status;
  if (doNotShowForEmpty) status = status && (foundPriced || s->isAnyAvailable(limit));
  // Asked every time, so a use is marked whenever the limiter lets it through.
  bool limited = gameplayStatLimit.isLimited(true);
  status = status && !limited;
  status = status && isShown();
  if (engine::GameObject* on = target.get()) on->setActive(status);
  if (engine::GameObject* off = offTarget.get()) off->setActive(!status);
}
