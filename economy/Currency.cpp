#include "economy/Currency.h"

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/RectTransform.h"
#include "ui/marks/MarkAnimator.h"

using namespace engine;

TW_REGISTER(Currency) {
  r.field("maxMarkAmountAdd", &Currency::maxMarkAmountAdd);
  r.field("maxMarkAmountDec", &Currency::maxMarkAmountDec);
}

void Currency::awake() {
  Commodity::awake();
  updateDisplays();
}

void Currency::amountChanged() {
  Commodity::amountChanged();
  updateDisplays();
}

bool Currency::add(float a, bool triggerDialogs, bool cropAmountToMax) {
  if (!triggerDialogs) return Commodity::add(a, false, cropAmountToMax);
  return addWithMarks(a, true, cropAmountToMax);
}

bool Currency::addWithMarks(float a, bool triggerDialogs, bool cropAmountToMax) {
  // The counter the marks fly to holds the gain back from before the change shows, so that it
  // does not count up first and wait for the marks after.
  CurrencyCounter* counter = a > 0 && marksWouldFly(a, maxMarkAmountAdd) ? _display() : nullptr;
  if (counter) counter->holdIncoming(a);
  if (!Commodity::add(a, triggerDialogs, cropAmountToMax)) {
    if (counter) counter->releaseIncoming(a);
    // A target area the caller set was for this gain only.
    if (MarkAnimator::hasInstance()) MarkAnimator::i()->setTargetArea(UIArea()).setContainerArea(UIArea());
    return false;
  }
  if (flyMarks(a, maxMarkAmountAdd, 1, counter) == 0 && counter) counter->releaseIncoming(a);
  return true;
}

bool Currency::dec(float a, bool triggerDialogs, const std::string&, Action callAfterPurchase) {
  // The commodity's own payment: a derived refusal test still applies through canBeDec.
  if (!commodityDec(a, triggerDialogs, std::move(callAfterPurchase))) return false;
  if (CurrencyCounter* counter = _display()) {
    if (MarkAnimator::hasInstance()) {
      engine::RectTransform* rect = engine::RectTransform::of(counter->gameObject());
      MarkAnimator::i()->setTargetArea(UIArea().setAsRect(rect).setOffset(
          engine::Vector3(OFFSET_FOR_DEC_MARKS.x, OFFSET_FOR_DEC_MARKS.y, 0)));
      flyMarks(-a, maxMarkAmountDec, 1);
    }
  }
  return true;
}

bool Currency::marksWouldFly(float a, int markAmount) const {
  return MarkAnimator::hasInstance() && _display() && std::trunc(std::fmin(float(markAmount), std::fabs(a))) >= 1;
}

int Currency::flyMarks(float a, int markAmount, float timeMultiply, CurrencyCounter* holdOn) {
  if (!MarkAnimator::hasInstance()) return 0;
  MarkAnimator* animator = MarkAnimator::i();
  CurrencyCounter* counter = _display();
  if (!counter) {
    // The set target was for this flight only.
    animator->setTargetArea(UIArea()).setContainerArea(UIArea());
    return 0;
  }
  engine::RectTransform* icon = counter->getIconUiRect();
  animator->setContainerArea(UIArea().setAsRect(icon ? icon : engine::RectTransform::of(counter->gameObject())));
  MarkAnimator::Arrival arrival;
  if (holdOn) {
    // Each mark brings the share it shows; the last brings what is left (a fraction of a
    // unit shows on no mark), so the count ends exactly.
    auto left = std::make_shared<float>(a);
    engine::Ref<CurrencyCounter> held(holdOn);
    arrival = [left, held](int arrived, int count, int share) {
      float worth = arrived >= count ? *left : float(share);
      *left -= worth;
      if (CurrencyCounter* c = held.get()) c->markArrived(worth, arrived, count);
    };
  }
  return animator->flyMarks(getFlyMarkSprite(), a, markAmount, timeMultiply, std::move(arrival));
}

CurrencyCounter* Currency::_display() const {
  CurrencyCounter* first = nullptr;
  for (const auto& d : displays) {
    CurrencyCounter* c = d.get();
    if (!c) continue;
    if (c->gameObject() && c->gameObject()->activeInHierarchy()) return c;
    if (!first) first = c;
  }
  return first;
}

void Currency::addDisplay(CurrencyCounter* display) {
  if (!display) return;
  for (const auto& d : displays)
    if (d.get() == display) {
      display->updateAmount();
      return;
    }
  displays.emplace_back(display);
  display->updateAmount();
}

void Currency::updateDisplays() {
  for (const auto& d : displays)
    if (CurrencyCounter* c = d.get()) c->updateAmount();
}
