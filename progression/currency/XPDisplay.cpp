/*
 * Binds an on-screen counter to the XP singleton, showing the level number, the progress towards
 * the next level and the rounded amount, and opens the info dialog on a button press.
 */
#include "progression/currency/XPDisplay.h"

#include <cmath>

#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "progression/currency/XP.h"
#include "progression/currency/XPDialog.h"

TW_REGISTER(XPDisplay) {
  r.field("amountSlider", &XPDisplay::amountSlider);
  r.field("xpAmount", &XPDisplay::xpAmount);
  r.method("openInfoButtonPress", &XPDisplay::openInfoButtonPress);
}

void XPDisplay::start() {
  if (!XP::hasInstance()) return;
  XP* xp = XP::i();
  currency = xp;
  if (CountingUnitText* counting = countingText.get()) {
    counting->includeUnitSuffix = includeUnitString;
    counting->initWith(xp);
  }
  xp->setDisplay(this);
  updateIcon(xp->getIconSprite());
}

void XPDisplay::updateAmount() {
  // The base update runs first so that the level number written to `text` below is what remains
  // there.
  CurrencyCounter::updateAmount();
  if (!XP::hasInstance()) return;
  XP* xp = XP::i();
  // Set without notifying, so that a refresh does not look like the player moving the slider.
  if (engine::Slider* s = amountSlider.get()) s->setValueWithoutNotify(xp->_fractionToNextLevel());
  if (engine::Text* t = text.get()) t->setText(xp->getLevelString(false));
  if (engine::Text* t = xpAmount.get()) t->setText(engine::cat(std::lround(xp->amount)));
}

void XPDisplay::openInfoButtonPress() {
  if (!XP::hasInstance()) return;
  if (XPDialog* d = XP::i()->_xpDialog()) d->openInfoDialog();
}
