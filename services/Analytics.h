#pragma once
// The one door for the game's analytics events: a scene singleton that turns each event into a
// name plus text parameters and hands it to the engine's analytics service. Set `deactivate`
// and every operation does nothing. The session-events flag tells the play statistics whether
// going to the background counts as a new session (cleared while a rewarded video plays).
#include <string>
#include <string_view>

#include "engine/reflect/TypeInfo.h"
#include "engine/services/AnalyticsService.h"
#include "framework/core/Singleton.h"
#include "services/AnalyticsValue.h"

class Analytics : public SingletonBehaviour<Analytics> {
  TW_CLASS(Analytics, engine::Behaviour)
public:
  // Log each event before it is sent.
  bool debug = false;
  // Switches the whole facade off: no event, no log, no attribution mark.
  bool deactivate = false;

  // Plain events with none to three parameters; a missing value leaves its key out.
  void customEvent(std::string_view name);
  void customEvent(std::string_view name, std::string_view key, const AnalyticsValue& value);
  void customEvent(std::string_view name, std::string_view key1, const AnalyticsValue& value1, std::string_view key2,
                   const AnalyticsValue& value2);
  void customEvent(std::string_view name, std::string_view key1, const AnalyticsValue& value1, std::string_view key2,
                   const AnalyticsValue& value2, std::string_view key3, const AnalyticsValue& value3);

  // A built event: start, add parameters, send under a name. A plain event in between clears it.
  void startBuildingCustomEvent();
  void addParameterForCustomEvent(std::string_view key, const AnalyticsValue& value);
  void sendReadyCustomEvent(std::string_view name);

  // "ResourceSink" / "ResourceSinkCouldNotPurchase" / "ResourceSource" with currency, amount,
  // itemType and itemId; nothing for an amount of 0.
  void resourceSinkEvent(std::string_view currency, float amount, std::string_view itemType, std::string_view itemId);
  void resourceSinkEventCouldNotPurchase(std::string_view currency, float amount, std::string_view itemType,
                                         std::string_view itemId);
  void resourceSourceEvent(std::string_view currency, float amount, std::string_view itemType, std::string_view itemId);

  // "RewardedVideoRequest" with "placement" (left out when missing).
  void rewardedVideoRequestEvent(const AnalyticsValue& placementId = {});
  // "RewardedVideoComplete" with "viewComplete" and "placement"; then the attribution mark.
  void rewardedVideoViewCompleteEvent(bool viewComplete, const AnalyticsValue& placementId = {});
  void interstitialAddRequestEvent();
  void interstitialAddViewCompleteEvent();
  void bannerAddRequestEvent();
  void bannerAddViewCompleteEvent();
  void offerwallOpenEvent();
  // The reward is not sent.
  void offerwallRewardEvent(std::string_view reward);
  void errorEventInfo(std::string_view message);
  void errorEventWarning(std::string_view message);
  void errorEventCritical(std::string_view message);

  void preventSendingSessionEvents() { _sendSessionEvents = false; }
  void dontPreventSendingSessionEvents() { _sendSessionEvents = true; }
  // Whether session events are sent (true unless held back).
  bool _sendingSessionEvents() const { return _sendSessionEvents; }
  // Payers call this just before they take a payment; nothing is recorded yet.
  void recordCurrencyBeforeValues() {}

private:
  void add(std::string_view key, const AnalyticsValue& value);
  void resourceEvent(std::string_view event, std::string_view currency, float amount, std::string_view itemType,
                     std::string_view itemId);
  void send(std::string_view name);
  void plainEvent(std::string_view name, std::string_view logLine);
  void logDesign(std::string_view name, std::string_view separator);

  engine::AnalyticsParams _attributes;  // reused by every send
  bool _sendSessionEvents = true;
};
