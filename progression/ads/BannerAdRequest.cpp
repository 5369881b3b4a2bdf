/*
 * Turns counts of played runs into banner requests. Both onEnable and a direct call end in
 * request, which compares the counts with frequency and hands the placement to BannerAdManager.
 */
#include "progression/ads/BannerAdRequest.h"

#include "contracts/PlayStatistics.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "progression/ads/BannerAdManager.h"

using namespace engine;

TW_REGISTER(BannerAdRequest) {
  r.field("placementId", &BannerAdRequest::placementId);
  r.field("frequency", &BannerAdRequest::frequency);
  r.field("requestOnEnable", &BannerAdRequest::requestOnEnable);
  r.method("request", &BannerAdRequest::request);
}

void BannerAdRequest::onEnable() {
  if (requestOnEnable) request();
}

void BannerAdRequest::request() {
  BannerAdManager* manager = BannerAdManager::i();
  if (!manager) return;
  const bool verbose = manager->verbose;
  const int f = frequency._value();
  if (verbose) Log::info("BannerAdRequest: Frequency value " + std::to_string(f));
  if (f < 0 && !manager->showBannersAlways) {
    if (verbose) Log::info("BannerAdRequest: Request toggled off " + placementId);
    return;
  }
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  const int total = stats ? stats->_totalGameplays() : 0;
  const int session = stats ? stats->_sessionGameplays() : 0;
  // With frequency 3 and a last request at 8 total runs, the next comes at 11 or later, once this
  // session also has 3. Without statistics both counts are 0, so only frequency 0 or
  // showBannersAlways lets a request through.
  if ((total - lastBannerAt >= f && session >= f) || manager->showBannersAlways) {
    lastBannerAt = total;
    manager->requestBanner(placementId);
    if (verbose) Log::info("BannerAdRequest: Request started " + placementId);
  } else if (verbose) {
    Log::info("BannerAdRequest: No Request needed " + placementId);
  }
}
