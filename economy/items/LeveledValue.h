#pragma once
// One upgradeable number of an item: a value per level, and for each step up a price and a
// countdown. The player pays the next price, the step's countdown runs in the timer store, and
// when it ends (or is skipped) the level rises by one. The level and the running countdown's id
// live in the owning item's state, so a step under way survives a restart.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/CommodityValue.h"
#include "engine/core/Event.h"
#include "engine/json/JSON.h"
#include "engine/reflect/Class.h"
#include "framework/core/NotificationContent.h"
#include "framework/data/JSONParamizer.h"
#include "framework/time/Timer.h"

class CommodityValueReplacers;

class LeveledValue {
  TW_CLASS(LeveledValue, void)
public:
  using ChangedEvent = engine::Event<LeveledValue*>;

  static constexpr const char* TIMER_ID_PREFIX = "LeveledValue_";
  // Developer switches of the settings' debug actions: the forced values change only what
  // _value reports, never the stored level.
  static inline bool ALWAYS_RETURN_MAX = false;
  static inline bool ALWAYS_RETURN_MIN = false;
  static inline bool ALWAYS_RETURN_NORMAL = false;
  static inline bool FREE_IMMEDIATE_UPGRADES = false;

  LeveledValue() = default;
  LeveledValue(const LeveledValue&) = delete;
  LeveledValue& operator=(const LeveledValue&) = delete;
  virtual ~LeveledValue() = default;

  // --- From the item data ---
  engine::JSONNode json;
  std::string id;
  // prices[i] buys the step from level i to i + 1.
  std::vector<CurrencyValue> prices;
  // timers[i] is the countdown of the step from level i (a template: each step runs a copy).
  std::vector<std::shared_ptr<Timer>> timers;
  std::vector<float> values;
  std::vector<std::string> valueLabels;
  int defaultValueIndex = 0;

  // --- Runtime ---
  // Given to the next step's countdown as its completion content (the upgrade screen sets it).
  std::shared_ptr<NotificationContent> upgradeCompleteNotification;
  int valueIndex = 0;
  // The owning item's state; null for a catalog prototype.
  JSONParamizer* storage = nullptr;
  std::shared_ptr<Timer> runningTimer;
  // Raised with the value after each completed step.
  ChangedEvent changedCallback;

  // Numbers of the data checked once read: each fault logged and replaced.
  void onJSONTransferComplete();

  float _value() const;
  float _maxValue() const { return values.empty() ? 0.0f : values.back(); }
  float _minValue() const { return values.empty() ? 0.0f : values.front(); }
  // The value one level up; 0 at the last level.
  float _nextValue() const;
  bool _isFullyUpgraded() const { return valueIndex >= int(values.size()) - 1; }
  bool hasValueLabels() const { return !valueLabels.empty(); }
  // The label of the current level; none without labels.
  std::optional<std::string> _valueLabel() const;
  int _valueIndex() const { return valueIndex; }
  int _valueAmount() const { return int(values.size()); }
  float _progression() const { return values.empty() ? 0.0f : float(valueIndex + 1) / float(values.size()); }
  const std::shared_ptr<Timer>& _runningTimer() const { return runningTimer; }
  const std::string& _id() const { return id; }
  const engine::JSONNode& _json() const { return json; }
  ChangedEvent& _changedCallback() { return changedCallback; }

  void setFromDefaultValue() { valueIndex = defaultValueIndex; }
  // Binds the value to its item's state: the stored level, and a step under way found again.
  void setStorage(JSONParamizer* state);
  // The price of the next step; null at the last level.
  CurrencyValue* getNextUpgradePrice();
  // A fresh countdown for the next step, copied from its template; null at the last level or
  // without a template.
  std::shared_ptr<Timer> createNextTimer();
  // Pays the next price and starts the step's countdown; false when it cannot be paid or
  // nothing is left to upgrade.
  bool startUpgrade();
  void completeUpgrade();
  // The step countdown's result: ended or skipped raise the level; a cancelled step leaves it.
  void timeToCompleteUpgrade(Timer::Result result, Timer* timer, int times);
  void replaceValues(const CommodityValueReplacers& replacers);

  // The state key of the running countdown's id (before the timer store's suffix).
  std::string timerKey() const { return std::string(TIMER_ID_PREFIX) + id; }

private:
  void listenTo(const std::shared_ptr<Timer>& timer);
  void stateChanged();
  engine::Subscription _timerListen;
};
