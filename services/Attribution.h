#pragma once
// Install-attribution milestones: stored counters of runs, completed ads and completed rewarded
// videos, with a standard attribution event on each milestone count, and the coin-store and
// consent marks. Events go to the installed attribution service; starting and sleeping it is
// the AttributionInitializer's business.
#include <span>
#include <string_view>

#include "engine/reflect/TypeInfo.h"
#include "engine/services/AttributionService.h"
#include "framework/core/Singleton.h"

class Attribution : public SingletonBehaviour<Attribution> {
  TW_CLASS(Attribution, engine::Behaviour)
public:
  // Log each mark.
  bool debug = false;

  static constexpr const char* gameplaysKey = "ATTRIBUTION_GAMEPLAYS";
  static constexpr const char* adCompletesKey = "ATTRIBUTION_AD_COMPLETES";
  static constexpr const char* rewardedVideoCompletesKey = "ATTRIBUTION_REWARDED_VIDEO_COMPLETES";

  // A run has started.
  void markGameplay();
  // A rewarded-video result; true means watched to the end (also counts as a completed ad).
  void markRewardedVideoViewComplete(bool result);
  void markAdViewComplete();
  void markInterstitialAddViewViewComplete() { markAdViewComplete(); }
  void markCoinStoreOpen();
  void markConsentGranted();

  // Adds 1 to the stored counter; on a count equal to multiplies[i] sends eventTypes[i]
  // named id + "_" + i.
  void sendEventMultipliesIfNeeded(std::string_view id, std::string_view counterKey, std::span<const int> multiplies,
                                   std::span<const engine::AttributionEventType> eventTypes);
  void sendStandardAttributionEvent(engine::AttributionEventType eventType, std::string_view id);
  // Nothing for an empty name.
  void sendCustomAttributionEvent(std::string_view id);

  void start() override;
};
