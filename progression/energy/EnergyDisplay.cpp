/*
 * Keeps an energy bar current along two paths. The energy calls updateAmount, which writes the
 * slider, the texts and the countdowns; update polls the state each frame and switches the object
 * groups, so they follow infinite lives and price changes without a call. Both depend on start,
 * which makes the energy the counted currency and registers this display with it.
 */
#include "progression/energy/EnergyDisplay.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "economy/CommodityValue.h"
#include "progression/energy/Energy.h"
#include "progression/energy/GameplayPrices.h"

TW_REGISTER(EnergyDisplay) {
  r.field("energy", &EnergyDisplay::energy);
  r.field("amountSlider", &EnergyDisplay::amountSlider);
  r.field("rechargeTimerDisplay", &EnergyDisplay::rechargeTimerDisplay);
  r.field("infiniteTimerDisplay", &EnergyDisplay::infiniteTimerDisplay);
  r.field("rechargeRoots", &EnergyDisplay::rechargeRoots);
  r.field("infiniteRoots", &EnergyDisplay::infiniteRoots);
  r.field("normalRoots", &EnergyDisplay::normalRoots);
  r.field("notFullRoots", &EnergyDisplay::notFullRoots);
}

namespace {
// Compares before switching, because update calls this every frame and setActive is wanted only on
// a change. Empty references are skipped.
void setRoots(const std::vector<engine::Ref<engine::RectTransform>>& roots, bool on) {
  for (const auto& r : roots)
    if (engine::RectTransform* rt = r.get())
      if (rt->gameObject()->activeSelf() != on) rt->gameObject()->setActive(on);
}
}  // namespace

void EnergyDisplay::start() {
  if (!rechargeTimerDisplay || !infiniteTimerDisplay)
    engine::Log::warning("EnergyDisplay: both timer displays must be set on " + gameObject()->name());
  Energy* e = energy.get();
  if (!e) return;
  // The energy is the currency counted.
  currency = engine::Ref<Currency>(e);
  if (CountingUnitText* counting = countingText.get()) {
    counting->includeUnitSuffix = includeUnitString;
    counting->initWith(e);
  }
  e->setDisplay(this);
  updateIcon(e->getIconSprite());
}

void EnergyDisplay::updateAmount() {
  CurrencyCounter::updateAmount();
  Energy* e = energy.get();
  if (!e) return;
  // With 3 energy, 1 incoming and a maximum of 5 the slider stands at 0.4. Energy above the
  // maximum is capped at 1, and a maximum of 0 shows a full bar instead of dividing by it.
  if (engine::Slider* slider = amountSlider.get())
    slider->setValue(e->_maxAmount() > 0 ? std::min((e->amount - incoming()) / e->_maxAmount(), 1.0f) : 1.0f);
  if (CountingUnitText* counting = countingText.get()) counting->set(e->amount - incoming(), -1);
  else if (text) AmountDisplay::updateAmount(e->getAmountString(e->amount - incoming(), includeUnitString));
  if (maxText) updateMaxAmount(e->getAmountString(e->_maxAmount(), false));
  if (TimerDisplay* recharge = rechargeTimerDisplay.get()) recharge->setTo(e->rechargeTimer);
  if (TimerDisplay* infinite = infiniteTimerDisplay.get(); infinite && e->HasInfiniteLives())
    infinite->setTo(e->infiniteTimer);
}

// Tests the energy directly, so asking opens no dialog and spends nothing. Without a price, from a
// missing GameplayPrices or an empty ladder, a run counts as free.
bool EnergyDisplay::canPlay() const {
  Energy* e = energy.get();
  if (!e) return false;
  if (e->HasInfiniteLives()) return true;
  const CommodityValue* price = GameplayPrices::hasInstance() ? GameplayPrices::i()->getCurrentPrice() : nullptr;
  return !price || e->amount >= price->getAmount();
}

void EnergyDisplay::update() {
  Energy* e = energy.get();
  if (!e) return;
  bool infinite = e->HasInfiniteLives();
  bool play = canPlay();
  setRoots(infiniteRoots, infinite);
  setRoots(rechargeRoots, !play);
  setRoots(normalRoots, !infinite);
  setRoots(notFullRoots, !infinite && e->amount < e->_maxAmount());
  // Recharge and normal groups can be on together; the slider shows only when a run can be paid
  // from finite energy.
  if (engine::Slider* slider = amountSlider.get()) {
    engine::GameObject* o = slider->gameObject();
    if (o->activeSelf() != (play && !infinite)) o->setActive(play && !infinite);
  }
}
