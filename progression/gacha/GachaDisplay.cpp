#include "progression/gacha/GachaDisplay.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "progression/timed/TimedAccess.h"

using namespace engine;

TW_REGISTER(GachaDisplay) {
  r.field("animator", &GachaDisplay::animator);
  r.field("runTriggerName", &GachaDisplay::runTriggerName);
}

TW_REGISTER(DailyGachaDisplay) {
  r.field("access", &DailyGachaDisplay::access);
  r.field("debugMode", &DailyGachaDisplay::debugMode);
}

namespace {
// The gacha that started last; its prize is what the started event's listeners spin for.
Ref<GachaDisplay> lastStarted;
}  // namespace

void GachaDisplay::runSweepstake() {
  lastStarted = Ref<GachaDisplay>(this);
  if (Animator* a = animator.get()) a->setTrigger(runTriggerName);
}

std::shared_ptr<CommonContainer> GachaDisplay::_startedContainer() {
  GachaDisplay* g = lastStarted.get();
  return g && g->isRunning() ? g->nextWinContainer : nullptr;
}

bool DailyGachaDisplay::isDailySpinTime() {
  if (debugMode) return true;
  TimedAccess* gate = access.get();
  if (!gate) {
    // Asked every second by its machines: said once.
    if (!_warnedNoGate) Log::error(cat("DailyGachaDisplay: ", name(), " has no timed access gate; no daily spin"));
    _warnedNoGate = true;
    return false;
  }
  return gate->hasAccess() && !isRunning();
}

std::shared_ptr<CommodityValue> DailyGachaDisplay::sinkValue(Commodity* limitCommodityTo) {
  return isDailySpinTime() ? GachaDisplay::sinkValue(limitCommodityTo) : nullptr;
}

void DailyGachaDisplay::sweepstakeEnded() {
  // Only an ending of a spin uses up the daily spin.
  const bool wasRunning = isRunning();
  GachaDisplay::sweepstakeEnded();
  if (wasRunning && !isEmpty(false))
    if (TimedAccess* gate = access.get()) gate->startTiming();
  updateAvailability();
}
