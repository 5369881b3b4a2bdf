#include "economy/items/LeveledValue.h"

#include <algorithm>
#include <cmath>

#include "contracts/Installed.h"
#include "contracts/Sounds.h"
#include "economy/values/CommodityValueReplacers.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"
#include "framework/time/Timers.h"

using namespace engine;

TW_REGISTER(LeveledValue) {
  r.field("json", &LeveledValue::json).transfer();
  r.field("id", &LeveledValue::id).transfer();
  r.field("prices", &LeveledValue::prices).transfer();
  r.field("timers", &LeveledValue::timers).transfer();
  r.field("values", &LeveledValue::values).transfer();
  r.field("valueLabels", &LeveledValue::valueLabels).transfer();
  r.field("defaultValueIndex", &LeveledValue::defaultValueIndex).transfer();
  r.method("onJSONTransferComplete", &LeveledValue::onJSONTransferComplete);
}
TW_TRANSFERRABLE(LeveledValue);

void LeveledValue::onJSONTransferComplete() {
  // A value that is no number keeps the level below it (1, play as without the upgrade, for
  // the first), so the ladder stays usable.
  for (size_t i = 0; i < values.size(); ++i) {
    if (std::isfinite(values[i])) continue;
    Log::warning(cat("LeveledValue: ", id, " has a value that is no number at level ", i, "; the level below serves"));
    values[i] = i == 0 ? 1.0f : values[i - 1];
  }
  // A price that is no number, or negative, must not sell the step: the step is refused.
  for (size_t i = 0; i < prices.size(); ++i) {
    const float a = prices[i].amount;
    if (std::isfinite(a) && a >= 0) continue;
    Log::warning(cat("LeveledValue: ", id, " has the price ", a, " at level ", i, "; that step cannot be bought"));
    prices[i].target.reset();
    prices[i].amount = 0;
  }
  for (size_t i = 0; i < timers.size(); ++i) {
    Timer* t = timers[i].get();
    if (!t || (std::isfinite(t->duration) && t->duration >= 0 && std::isfinite(t->speedUpTime) && t->speedUpTime >= 0))
      continue;
    Log::warning(cat("LeveledValue: ", id, " has a countdown of ", t->duration, " s (speed-up ", t->speedUpTime,
                     " s) at level ", i, "; 0 serves"));
    if (!(std::isfinite(t->duration) && t->duration >= 0)) t->duration = 0;
    if (!(std::isfinite(t->speedUpTime) && t->speedUpTime >= 0)) t->speedUpTime = 0;
  }
  if (!values.empty() && (defaultValueIndex < 0 || defaultValueIndex >= int(values.size()))) {
    Log::warning(cat("LeveledValue: ", id, " has the default level ", defaultValueIndex, " outside its ",
                     values.size(), " values; level 0 serves"));
    defaultValueIndex = 0;
  }
  if (!values.empty() && (prices.size() + 1 < values.size() || timers.size() + 1 < values.size()))
    Log::warning(cat("LeveledValue: ", id, " has ", values.size(), " values but ", prices.size(), " prices and ",
                     timers.size(), " countdowns; the steps without a price cannot be bought"));
  valueIndex = defaultValueIndex;
}

float LeveledValue::_value() const {
  if (ALWAYS_RETURN_MAX) return _maxValue();
  if (ALWAYS_RETURN_MIN) return _minValue();
  if (ALWAYS_RETURN_NORMAL) return 1.0f;
  if (values.empty()) return 0.0f;
  return values[size_t(std::clamp(valueIndex, 0, int(values.size()) - 1))];
}

float LeveledValue::_nextValue() const {
  if (_isFullyUpgraded() || valueIndex < 0) return 0.0f;
  return values[size_t(valueIndex + 1)];
}

std::optional<std::string> LeveledValue::_valueLabel() const {
  if (valueLabels.empty()) return std::nullopt;
  if (valueIndex < 0 || valueIndex >= int(valueLabels.size())) return std::string();
  return valueLabels[size_t(valueIndex)];
}

void LeveledValue::setStorage(JSONParamizer* state) {
  storage = state;
  _timerListen.reset();
  runningTimer.reset();
  if (!storage) return;
  valueIndex = storage->getInt(id, defaultValueIndex);
  // The stored level may be anything a file holds.
  const int last = std::max(int(values.size()) - 1, 0);
  if (valueIndex < 0 || valueIndex > last) {
    Log::warning(cat("LeveledValue: ", id, " has the stored level ", valueIndex, " outside 0 to ", last, "; kept within"));
    valueIndex = std::clamp(valueIndex, 0, last);
  }
  if (!Timers::hasInstance()) return;
  std::shared_ptr<Timer> found = Timers::i()->getWithJSONKey(storage->json, timerKey(), false);
  if (!found) return;
  runningTimer = found;
  runningTimer->registerTimer();
  // The store reads its timers before the scene's commodities exist, so a stored skip price
  // may have lost its commodity: the step's own price serves again.
  if (!runningTimer->_canBeSkipped() && size_t(valueIndex) < timers.size() && timers[size_t(valueIndex)] &&
      timers[size_t(valueIndex)]->skipPrice)
    runningTimer->skipPrice = std::make_shared<Value>(timers[size_t(valueIndex)]->skipPrice.get());
  listenTo(runningTimer);
}

CurrencyValue* LeveledValue::getNextUpgradePrice() {
  if (_isFullyUpgraded() || valueIndex < 0 || size_t(valueIndex) >= prices.size()) return nullptr;
  CurrencyValue& price = prices[size_t(valueIndex)];
  if (FREE_IMMEDIATE_UPGRADES) price.amount = 0;
  return &price;
}

std::shared_ptr<Timer> LeveledValue::createNextTimer() {
  if (_isFullyUpgraded() || valueIndex < 0 || size_t(valueIndex) >= timers.size()) return nullptr;
  const Timer* source = timers[size_t(valueIndex)].get();
  if (!source) return nullptr;
  // A copy per step: a template started and ended in the store would carry its id and its
  // ended mark into the next attempt at the same level.
  auto timer = std::make_shared<Timer>();
  timer->copyValuesFrom(*source);
  timer->speedUpTime = source->speedUpTime;
  if (FREE_IMMEDIATE_UPGRADES) timer->duration = 0;
  return timer;
}

bool LeveledValue::startUpgrade() {
  if (_isFullyUpgraded() || runningTimer) return false;
  CurrencyValue* price = getNextUpgradePrice();
  if (!price) {
    Log::warning(cat("LeveledValue: ", id, " has no price for the step from level ", valueIndex));
    return false;
  }
  if (!price->decFromTarget(true)) return false;
  std::shared_ptr<Timer> timer = createNextTimer();
  if (!timer) {
    // Nothing to wait for: the paid step is done at once rather than lost.
    completeUpgrade();
    return true;
  }
  runningTimer = timer;
  listenTo(timer);
  if (upgradeCompleteNotification) timer->completeNotification = std::make_shared<NotificationContent>(*upgradeCompleteNotification);
  if (Timers::hasInstance()) {
    Timers::i()->add(timer, storage ? storage->json : JSONNode(), timerKey());
    timer->registerTimer();
    if (contracts::Sounds* sounds = contracts::get<contracts::Sounds>()) sounds->playSound(Timers::i()->timeStartedSound);
  } else {
    Log::error(cat("LeveledValue: no timer store runs the step of ", id));
    timer->start();
    timer->registerTimer();
  }
  stateChanged();
  return true;
}

void LeveledValue::completeUpgrade() {
  valueIndex = std::min(valueIndex + 1, std::max(int(values.size()) - 1, 0));
  if (storage) storage->setInt(id, valueIndex);
  stateChanged();
  _timerListen.reset();
  runningTimer.reset();
  changedCallback.invoke(this);
}

void LeveledValue::timeToCompleteUpgrade(Timer::Result result, Timer* /*timer*/, int /*times*/) {
  if (_isFullyUpgraded()) return;
  if (result == Timer::Result::CANCELLED) {
    // A cancelled step was not bought to its end: the level stays and the slot is free again.
    _timerListen.reset();
    runningTimer.reset();
  } else {
    completeUpgrade();
  }
  if (storage) Timers::removeTimerJSONKey(storage->json, timerKey());
  stateChanged();
}

void LeveledValue::replaceValues(const CommodityValueReplacers& replacers) {
  for (CurrencyValue& price : prices) replacers.convertInsideObject(&price);
  for (const auto& timer : timers) {
    if (!timer || !timer->skipPrice) continue;
    // The skip price is a plain value; it is converted as the commodity value it names.
    CommodityValue converted(dynamic_cast<Commodity*>(timer->skipPrice->target.get()), timer->skipPrice->amount);
    if (!converted._commodity()) continue;
    replacers.convertInsideObject(&converted);
    timer->skipPrice = std::make_shared<Value>(converted.target.get(), converted.amount);
  }
}

void LeveledValue::listenTo(const std::shared_ptr<Timer>& timer) {
  _timerListen = timer->completeCallback.addListener(
      [this](Timer::Result result, Timer* t, int times) { timeToCompleteUpgrade(result, t, times); });
}

void LeveledValue::stateChanged() {
  if (storage) storage->registerValueChanged();
}
