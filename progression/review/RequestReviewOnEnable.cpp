/*
 * Turns an enable into a call of the manager's openRatingMessage() when the current run passes the
 * checks set in the scene. requestAlways skips only these checks; the manager's own counter and
 * limiter still decide whether anything is shown.
 */
#include "progression/review/RequestReviewOnEnable.h"

#include "contracts/Installed.h"
#include "contracts/Run.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONParamizer.h"
#include "progression/review/ReviewRequestManager.h"

using namespace engine;

TW_REGISTER(RequestReviewOnEnable) {
  r.field("onlyAfterGameplaySuccess", &RequestReviewOnEnable::onlyAfterGameplaySuccess);
  r.field("hasToHaveMinPickups", &RequestReviewOnEnable::hasToHaveMinPickups);
  r.field("pickupsKey", &RequestReviewOnEnable::pickupsKey);
  r.field("requestAlways", &RequestReviewOnEnable::requestAlways);
}

void RequestReviewOnEnable::onEnable() {
  if (!ReviewRequestManager::hasInstance()) return;
  if (!requestAlways) {
    contracts::Run* run = contracts::get<contracts::Run>();
    // The success decider writes its verdict into the run's results; without one, none is there.
    if (onlyAfterGameplaySuccess && run && run->runFailed()) return;
    if (hasToHaveMinPickups > 0 && !pickupsKey.empty()) {
      const JSONParamizer* results = run ? run->gameplayResults() : nullptr;
      const int pickups = results ? results->getInt(pickupsKey, 0) : 0;
      // No run, no results or no such key counts as 0 pickups, so with a minimum of 10 these end
      // here just as a stored 7 does.
      if (pickups < hasToHaveMinPickups) return;
    }
  }
  ReviewRequestManager::i()->openRatingMessage();
}
