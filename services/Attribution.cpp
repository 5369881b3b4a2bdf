/*
 * Turns game moments into attribution events. Gameplay, rewarded-video and ad marks go through
 * sendEventMultipliesIfNeeded, which keeps a counter per kind in the preferences and sends an
 * event only on the counts listed in the tables below; the coin-store and consent marks send
 * theirs on every call. Both routes end in sendStandardAttributionEvent, which drops the event
 * when no attribution service is installed.
 */
#include "services/Attribution.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "services/AttributionInitializer.h"

using engine::AttributionEventType;
using engine::cat;

TW_REGISTER(Attribution) { r.field("debug", &Attribution::debug); }

namespace {
// Each count table is paired by position with the type table after it, so an insertion must be
// made in both. The position also ends up in the event's id, so reordering entries renames events.
constexpr std::array<int, 3> gameplayCounts{10, 100, 500};
constexpr std::array<AttributionEventType, 3> gameplayTypes{
    AttributionEventType::TutorialComplete, AttributionEventType::View, AttributionEventType::Achievement};
constexpr std::array<int, 2> rewardedVideoCounts{8, 80};
constexpr std::array<AttributionEventType, 2> rewardedVideoTypes{AttributionEventType::Search,
                                                                  AttributionEventType::RegistrationComplete};
constexpr std::array<int, 3> adCounts{8, 80, 200};
constexpr std::array<AttributionEventType, 3> adTypes{
    AttributionEventType::PushReceived, AttributionEventType::PushOpened, AttributionEventType::CheckoutStart};
}  // namespace

// Only reports a missing or unstarted initializer; marks are still accepted afterwards. An
// initializer that ran without a token passes this check too, because its init sets the started
// flag either way.
void Attribution::start() {
  AttributionInitializer* initializer = AttributionInitializer::hasInstance() ? AttributionInitializer::i() : nullptr;
  if (!initializer)
    engine::Log::error("Attribution: Attribution Initializer class not present! Attribution will not work.");
  else if (!initializer->HasStartedInitializing())
    engine::Log::error("Attribution: Attribution Initializer not started yet! Attribution may not work...");
}

void Attribution::markGameplay() {
  sendEventMultipliesIfNeeded("Gameplay", gameplaysKey, gameplayCounts, gameplayTypes);
  if (debug) engine::Log::info("Attribution: Marked gameplay");
}

void Attribution::markRewardedVideoViewComplete(bool result) {
  if (!result) return;
  sendEventMultipliesIfNeeded("RewardedVideoViewComplete", rewardedVideoCompletesKey, rewardedVideoCounts,
                              rewardedVideoTypes);
  if (debug) engine::Log::info("Attribution: Marked rewarded video view complete");
  // A finished rewarded video advances two separate counters: the 8th one sends
  // RewardedVideoViewComplete_0, and if 12 other ads were completed before, the ad counter moves
  // to 20 and sends nothing.
  markAdViewComplete();
}

void Attribution::markAdViewComplete() {
  sendEventMultipliesIfNeeded("AdViewComplete", adCompletesKey, adCounts, adTypes);
  if (debug) engine::Log::info("Attribution: Marked Ad view complete");
}

void Attribution::markCoinStoreOpen() {
  sendStandardAttributionEvent(AttributionEventType::AddToWishList, "");
  if (debug) engine::Log::info("Attribution: Marked coin store open");
}

void Attribution::markConsentGranted() {
  sendStandardAttributionEvent(AttributionEventType::ConsentGranted, "ConsentGranted");
  if (debug) engine::Log::info("Attribution: Marked consent granted");
}

void Attribution::sendEventMultipliesIfNeeded(std::string_view id, std::string_view counterKey,
                                              std::span<const int> multiplies,
                                              std::span<const AttributionEventType> eventTypes) {
  // The count includes the current call: a stored 99 under the gameplay key gives n = 100, which
  // matches index 1 and sends View as "Gameplay_1".
  const int n = engine::Prefs::getInt(counterKey, 0) + 1;
  if (debug) engine::Log::info(cat("Attribution: Event counter ", counterKey, ":", n));
  for (size_t i = 0; i < multiplies.size() && i < eventTypes.size(); ++i) {
    // Equality rather than "at least" keeps a milestone from being sent again on later counts; 101
    // matches nothing.
    if (multiplies[i] != n) continue;
    sendStandardAttributionEvent(eventTypes[i], cat(id, "_", i));
    if (debug)
      engine::Log::info(cat("Attribution: Marked multiply event of ", n, " ", id, "events with '",
                            engine::AttributionService::typeName(eventTypes[i]), "'"));
  }
  // Stored on every call, milestone or not and with or without a service, since the next count
  // builds on it.
  engine::Prefs::setInt(counterKey, n);
}

void Attribution::sendStandardAttributionEvent(AttributionEventType eventType, std::string_view id) {
  if (engine::AttributionService* service = engine::Services::attribution()) service->sendStandardEvent(eventType, id);
}

void Attribution::sendCustomAttributionEvent(std::string_view id) {
  if (id.empty()) return;
  if (engine::AttributionService* service = engine::Services::attribution()) service->sendCustomEvent(id);
}
