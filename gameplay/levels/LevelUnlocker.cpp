/*
 * Takes payment for the level after the active one, marks it owned and refreshes the level rules.
 * Payment, unlock, event and ladder step run in that order, and a payment that does not go through
 * stops the rest.
 */
#include "gameplay/levels/LevelUnlocker.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "gameplay/levels/LevelManager.h"

TW_REGISTER(LevelUnlocker) {
  r.field("unlockingPrices", &LevelUnlocker::unlockingPrices);
  r.field("priceDisplay", &LevelUnlocker::priceDisplay);
  r.field("levelIndexBasedPrice", &LevelUnlocker::levelIndexBasedPrice);
  r.field("unlockCompletedEvent", &LevelUnlocker::unlockCompletedEvent);
  r.method("unlockIfPossible", &LevelUnlocker::unlockIfPossible);
  r.method("unlockNextLevel", &LevelUnlocker::unlockNextLevel);
}

namespace {
Level* nextOfActiveLevel() {
  LevelManager* manager = LevelManager::i();
  Level* active = manager ? manager->ActiveLevel() : nullptr;
  return active ? active->Next : nullptr;
}
}  // namespace

void LevelUnlocker::onEnable() {
  if (CommodityValueDisplay* display = priceDisplay.get()) {
    CommodityValue price = getPrice();
    display->setTo(&price);
  }
}

CommodityValue LevelUnlocker::getPrice() const {
  const CommodityValue* value = nullptr;
  Level* next = levelIndexBasedPrice ? nextOfActiveLevel() : nullptr;
  // The manager is not null here, since next was reached through it. Without a next level the
  // price falls back to the ladder's current step.
  if (next) value = unlockingPrices.getValueForStep(LevelManager::i()->GetLevelIndex(next));
  else value = unlockingPrices.getValueForCurrentStep();
  return value ? CommodityValue(value) : CommodityValue();
}

void LevelUnlocker::unlockIfPossible() {
  CommodityValue price = getPrice();
  // The retry may run after this component is gone, so it checks a Ref. It starts the whole method
  // again and so works out the price anew.
  engine::Ref<LevelUnlocker> self(this);
  auto retry = [self] {
    if (LevelUnlocker* unlocker = self.get()) unlocker->unlockIfPossible();
  };
  if (!price.decFromTarget(true, "unlockLevel", retry)) return;
  unlockNextLevel();
  unlockCompletedEvent.invoke();
  // Stepping last means listeners of the event still see the step that was just paid.
  unlockingPrices.stepUp();
}

void LevelUnlocker::unlockNextLevel() {
  if (Level* next = nextOfActiveLevel()) next->OwnLevel();
  LevelManager* manager = LevelManager::i();
  if (!manager) return;
  try {
    // A malformed rule is caught here so that a paid unlock still reaches its event and step; the
    // ownership given above stands.
    manager->RefreshAllLevels();
  } catch (const ExpressionParser::ParseException& e) {
    engine::Log::error(engine::cat("LevelUnlocker: a level rule is malformed: ", e.what()));
  }
}
