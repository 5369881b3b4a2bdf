#pragma once
// A spin for a prize. A start tests that the price (the stored ladder's current rung, the
// alternative price, or nothing for a free spin) can be paid, draws the prize from the
// selector and plays the subclass's animation; the end takes the price, hands the prize out
// through the container opener (or only tells listeners) and steps the ladder up. As a sink it
// reports the price a spin costs now.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/sinks/CommoditySink.h"
#include "economy/values/PrefsSteppedCommodityValue.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/Unit.h"
#include "framework/core/VersionMask.h"
#include "progression/rewards/RandomContainerSelector.h"
#include "ui/MessageBoxView.h"
#include "ui/anim/UIAnimation.h"

class CommonContainer;
class SweepstakeModifier;

class Sweepstake : public CommoditySink {
  TW_CLASS(Sweepstake, CommoditySink)
public:
  using SweepstakeStartedEvent = engine::Event<std::shared_ptr<CommonContainer>>;
  using SweepstakeEndedEvent = engine::Event<std::shared_ptr<CommonContainer>>;

  RandomContainerSelector winContainerSelector;
  std::vector<engine::Ref<SweepstakeModifier>> modifiers;
  Unit containerUnit;
  // From this stored rung index on, always-containers join the draw.
  int minStepsBeforeAlwaysContainers = 0;
  PrefsSteppedCommodityValue prices;
  engine::Ref<CommodityValueDisplay> priceDisplay;
  // Off when its amount is zero.
  CommodityValue alternativePrice;
  engine::Ref<CommodityValueDisplay> alternativePriceDisplay;
  VersionMask alternativePriceAvailableIn;
  engine::Ref<UIAnimation> gotPriceAnimation;
  bool gotPriceAnimationWithAlternativePrice = false;
  engine::Ref<UIAnimation> gotAlternativePriceAnimation;
  engine::Ref<engine::GameObject> runButton;
  bool hideRunButtonWhenEmpty = false, hidePriceDisplaysWhenEmpty = false;
  std::vector<engine::Ref<engine::GameObject>> hideWhileRunning;
  bool alwaysRebuildWinContainerList = false;
  bool autoOpenWinningContainer = true;
  // When 0 or more: seconds after the start at which the spin ends by itself.
  float waitUntilWinDisplay = -1;
  SweepstakeStartedEvent sweepstakeStartedCallback;
  SweepstakeEndedEvent sweepstakeEndedCallback;
  MessageBoxView emptySweepstakeMessage, emptyLimitedSweepstakeMessage;
  // Shown when the price can no longer be taken at the end of a spin ("currency": the price
  // unit's plural name); the spin then gives nothing and the sweepstake is idle again.
  MessageBoxView notPaidMessage;

  Sweepstake();
  void awake() override;
  void onEnable() override;

  // The start controls.
  void startSweepstake();
  void startSweepstakeWithAlternativePrice();
  void startSweepstakeWithAnyPrice();
  void startSweepstakeFree();

  std::shared_ptr<CommodityValue> sinkValue(Commodity* limitCommodityTo) override;
  Unit getUnit() override { return containerUnit; }
  virtual void init() {}
  virtual void updateAvailability();
  virtual bool canStartSweepstake(bool showDialog);
  virtual bool canStartSweepstakeWithAlternativePrice(bool showDialog);
  virtual bool isEmpty(bool showDialog);
  // The animation; empty here.
  virtual void runSweepstake() {}
  // Ends the running spin.
  virtual void sweepstakeEnded();

  bool isRunning() const { return running; }
  CommonContainer* _nextWinContainer() const { return nextWinContainer.get(); }
  CommonContainer* _lastWonContainer() const { return lastWonContainer.get(); }

  // A copy of the current rung's price; none for a ladder without rungs.
  std::optional<CommodityValue> currentPrice();

protected:
  std::string _objectName() const;

  std::shared_ptr<CommonContainer> nextWinContainer;
  std::shared_ptr<CommonContainer> lastWonContainer;
  bool running = false, runningWithAlternativePrice = false, runningForFree = false;

private:
  // The common start, after the price was tested ("Normal", "Alternative", "Free").
  void beginSpin(const char* priceKind);
  // Takes the spin's price; false when it can no longer be paid.
  bool takePrice(CommodityValue& reported);
  void endUnpaid();

  engine::Subscription openedSubscription;
};

// Reports a sweepstake's alternative price as a sink of its own.
class AlternativePriceSweepstakeSink : public CommoditySink {
  TW_CLASS(AlternativePriceSweepstakeSink, CommoditySink)
public:
  engine::Ref<Sweepstake> target;
  std::shared_ptr<CommodityValue> sinkValue(Commodity* limitCommodityTo) override;
  Unit getUnit() override;
};
