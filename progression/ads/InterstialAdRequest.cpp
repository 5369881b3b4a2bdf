/*
 * Decides whether a placement should ask the shared manager for an interstitial now. Each call to
 * request that passes the version mask is counted, then checked against the loaded ad, a request
 * still pending, and the pacing by count or by elapsed time. The manager has the last word through
 * canShowInterstials. markShownInterstial must be called after a show, because it restarts both
 * pacing measures and ends the pending state.
 */
#include "progression/ads/InterstialAdRequest.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "progression/ads/InterstialAdManager.h"

using namespace engine;

TW_REGISTER(InterstialAdRequest) {
  r.field("placementId", &InterstialAdRequest::placementId);
  r.field("frequency", &InterstialAdRequest::frequency);
  r.field("frequencyTime", &InterstialAdRequest::frequencyTime);
  r.field("requestOnEnable", &InterstialAdRequest::requestOnEnable);
  r.field("versionMask", &InterstialAdRequest::versionMask);
  r.method("request", &InterstialAdRequest::request);
  r.method("markShownInterstial", &InterstialAdRequest::markShownInterstial);
}

float InterstialAdRequest::requestTimeout = 20;

void InterstialAdRequest::onEnable() {
  if (requestOnEnable && versionMask.isActive()) request();
}

int InterstialAdRequest::getFrequency() const { return frequency._value(); }

float InterstialAdRequest::getMaxTime() const { return float(frequencyTime._value()); }

void InterstialAdRequest::request() {
  if (!versionMask.isActive()) return;
  ++requestTimes;
  InterstialAdManager* manager = InterstialAdManager::i();
  if (!manager) return;
  const bool verbose = manager->verbose;
  if (manager->isInterstialLoaded(placementId)) return;
  const float now = float(Time::realtimeSinceStartup());
  // A pending request blocks new ones for requestTimeout seconds. With 20, a request made at 100
  // still blocks at 119 but not at 120, so an answer that never comes cannot stall the placement
  // for good.
  if (requesting && now - lastRequestTime < requestTimeout) {
    if (verbose)
      Log::info("InterstialAdRequest: No request needed, we have one reguest under timeout time in place for " + placementId);
    return;
  }
  requesting = false;
  const int f = getFrequency();
  const float t = getMaxTime();
  if (verbose) Log::info("InterstialAdRequest: Frequency value " + std::to_string(f) + " maxTime " + std::to_string(t));
  if (f < 0) {
    if (verbose) Log::info("InterstialAdRequest: Request toggled off " + placementId);
    return;
  }
  // The count is measured from the last marked show. With f = 3 and a show marked at call 4, calls
  // 5 and 6 give 1 and 2 and are held back, and call 7 gives 3 and goes on. The large negative
  // start value of lastInterstialAt lets the first call through for ordinary frequencies.
  if (!manager->showInterstialsAlways && requestTimes - lastInterstialAt < f) {
    const float sinceShow = now - lastInterstialRealtime;
    // Enough real time since the last show overrides a count that is still too low; with t at 0 or
    // below only the count decides.
    if (!(t > 0 && sinceShow > t)) {
      if (verbose)
        Log::info("InterstialAdRequest: No Request needed " + placementId + " RequestTimes:" + std::to_string(requestTimes) +
                  "/" + std::to_string(f) + "/" + std::to_string(lastInterstialAt) + " alphaTime:" +
                  std::to_string(sinceShow) + "/" + std::to_string(t));
      return;
    }
  }
  if (manager->canShowInterstials()) {
    requesting = true;
    lastRequestTime = now;
    manager->requestInterstial(placementId, false);
    if (verbose) Log::info("InterstialAdRequest: Request started " + placementId);
  } else if (verbose) {
    Log::info("InterstialAdRequest: Interstial viewing is locked, waiting for next possible request time " + placementId);
  }
}

void InterstialAdRequest::markShownInterstial() {
  lastInterstialAt = requestTimes;
  lastInterstialRealtime = float(Time::realtimeSinceStartup());
  requesting = false;
}
