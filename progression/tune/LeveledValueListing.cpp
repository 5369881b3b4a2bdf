/*
 * Binds one leveled value to a row of widgets. The screen hands over the value with its item, and
 * updateInfo then derives the whole row from the value's current state. A reported change or a
 * started step goes through refreshAfterChange, which redraws this row or, under a concurrency
 * limit, the screen's rows together. The change subscription is dropped on disable and taken again
 * on enable.
 */
#include "progression/tune/LeveledValueListing.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"
#include "progression/tune/TuneScreen.h"
#include "services/Analytics.h"

using namespace engine;

TW_REGISTER(LeveledValueListing) {
  r.field("priceDisplay", &LeveledValueListing::priceDisplay);
  r.field("timerDisplay", &LeveledValueListing::timerDisplay);
  r.field("progressionSlider", &LeveledValueListing::progressionSlider);
  r.field("levelIndexInfo", &LeveledValueListing::levelIndexInfo);
  r.field("levelDescription", &LeveledValueListing::levelDescription);
  r.field("upgradeButton", &LeveledValueListing::upgradeButton);
  r.field("imbalanceInfo", &LeveledValueListing::imbalanceInfo);
  r.field("levelTextPrefix", &LeveledValueListing::levelTextPrefix);
  r.method("updateInfo", &LeveledValueListing::updateInfo);
  r.method("startUpgrade", &LeveledValueListing::startUpgrade);
}
TW_TRANSFERRABLE(LeveledValueListing);

namespace {
// A Ref whose get() yields null is skipped, so a row template may leave out widgets.
template <class T>
void setShown(const Ref<T>& r, bool on) {
  if (T* c = r.get()) c->gameObject()->setActive(on);
}
void setShown(const Ref<GameObject>& r, bool on) {
  if (GameObject* g = r.get()) g->setActive(on);
}
TuneScreen* screen() { return TuneScreen::hasInstance() ? TuneScreen::i() : nullptr; }
}  // namespace

void LeveledValueListing::_leveledValue(LeveledValue* value, std::shared_ptr<Item> owner) {
  // Dropped first, because replacing _owner below may release the old item and with it the value
  // this subscription belongs to.
  _changed.reset();
  leveledValue = value;
  _owner = std::move(owner);
  // Skipped on a row that is still inactive; onEnable subscribes once it is activated.
  if (isActiveAndEnabled()) listen();
}

void LeveledValueListing::start() {
  if (leveledValue && leveledValue->runningTimer)
    if (TimerDisplay* d = timerDisplay.get()) d->setTo(leveledValue->runningTimer);
  updateInfo();
}

void LeveledValueListing::onEnable() { listen(); }

void LeveledValueListing::onDisable() {
  ItemListing::onDisable();
  _changed.reset();
}

void LeveledValueListing::listen() {
  _changed.reset();
  if (!leveledValue) return;
  _changed = leveledValue->changedCallback.addListener([this](LeveledValue* v) { leveledValueChanged(v); });
}

void LeveledValueListing::updateInfo() {
  LeveledValue* v = leveledValue;
  if (!v) return;
  TuneScreen* s = screen();
  const bool running = v->runningTimer != nullptr;
  const bool full = v->_isFullyUpgraded();
  const bool imbalanced = s && s->hasMaxDifferenceToOthersOnCurrentItem(v);
  // A running row is not blocked by the concurrency limit, so it keeps its countdown. With a limit
  // of 1 and this row running, the other rows are blocked and this one is not. Passing false keeps
  // a mere redraw from opening the limit message.
  const bool blocked = full || (s && s->hasCurrentItemMaxConcurrentTunesRunning(false) && !running);
  if (imbalanced || blocked) {
    setShown(priceDisplay, false);
    setShown(upgradeButton, false);
    setShown(timerDisplay, false);
    // A row blocked only by the limit or by being fully upgraded shows none of the four widgets.
    setShown(imbalanceInfo, imbalanced && !full);
  } else {
    setShown(priceDisplay, !running);
    setShown(upgradeButton, !running);
    setShown(imbalanceInfo, false);
    if (CurrencyValueDisplay* price = priceDisplay.get())
      if (const CurrencyValue* next = v->getNextUpgradePrice()) price->setTo(next);
    setShown(timerDisplay, running);
    // Handed over only when it differs from the timer shown, so repeated refreshes leave a display
    // that is already set alone.
    if (running)
      if (TimerDisplay* d = timerDisplay.get(); d && d->timer != v->runningTimer) d->setTo(v->runningTimer);
  }
  if (Slider* slider = progressionSlider.get()) slider->setValueWithoutNotify(v->_progression());
  // valueIndex counts from 0: index 2 of 5 values reads "3/5" after the prefix.
  if (Text* t = levelIndexInfo.get()) t->setText(cat(levelTextPrefix, v->valueIndex + 1, "/", v->_valueAmount()));
  if (Text* t = levelDescription.get()) t->setText(v->_valueLabel().value_or(std::string()));
}

void LeveledValueListing::startUpgrade() {
  LeveledValue* v = leveledValue;
  TuneScreen* s = screen();
  if (!v || v->_isFullyUpgraded()) return;
  // Passing true lets a tap at the limit open the message; a fully upgraded value has already
  // returned above and opens none.
  if (s && s->hasCurrentItemMaxConcurrentTunesRunning(true)) return;
  // The button hides for these; a tap that still arrives changes nothing.
  if (v->runningTimer || (s && s->hasMaxDifferenceToOthersOnCurrentItem(v))) return;
  // A refusal and a start that leaves no timer both end here: the row is redrawn and no event is
  // sent.
  if (!v->startUpgrade() || !v->runningTimer) {
    updateInfo();
    return;
  }
  if (TimerDisplay* d = timerDisplay.get()) d->setTo(v->runningTimer);
  refreshAfterChange();
  if (Analytics::hasInstance()) {
    const Item* item = s ? TuneScreen::_currentItem().get() : nullptr;
    Analytics::i()->customEvent("LeveledValue_Upgrade_Started", "value", v->id, "level", cat(v->valueIndex), "item",
                                item ? item->_idOrEmpty() : std::string());
  }
}

void LeveledValueListing::leveledValueChanged(LeveledValue*) {
  // removeAllRows deactivates a row before destroying it, so a change arriving in between redraws
  // nothing.
  if (!gameObject()->activeInHierarchy()) return;
  refreshAfterChange();
}

void LeveledValueListing::refreshAfterChange() {
  TuneScreen* s = screen();
  // Under a concurrency limit one row's step frees or takes a slot of every other row.
  if (s && s->hasConcurrentTunesLimit())
    s->updateListings();
  else
    updateInfo();
}
