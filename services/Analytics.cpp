/*
 * Turns each event into a name and a list of text pairs in _attributes, then hands both to the
 * engine's analytics service. One-call events clear that shared list before filling it, so nothing
 * carries over from the event before. A built event fills the same list over several calls, so it
 * must be sent before another event clears it. Error events go through customEvent, and resource
 * events through resourceEvent.
 */
#include "services/Analytics.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "services/Attribution.h"

using engine::cat;

TW_REGISTER(Analytics) {
  r.field("debug", &Analytics::debug);
  r.field("deactivate", &Analytics::deactivate);
}

// A missing value adds no pair, whereas an empty string counts as present and is sent.
void Analytics::add(std::string_view key, const AnalyticsValue& value) {
  if (value.text()) _attributes.emplace_back(std::string(key), *value.text());
}

void Analytics::send(std::string_view name) {
  // Without a service the event is dropped silently, even if debug has already logged it.
  if (engine::AnalyticsService* service = engine::Services::analytics()) service->sendEvent(name, _attributes);
}

// With "=" as separator, an event TuneScreen_Open whose item is abc logs "Analytics Design Event:
// TuneScreen_Open item=abc".
void Analytics::logDesign(std::string_view name, std::string_view separator) {
  std::string line = cat("Analytics Design Event: ", name);
  for (const auto& [key, value] : _attributes) line += cat(" ", key, separator, value);
  engine::Log::info(line);
}

void Analytics::customEvent(std::string_view name) {
  // An empty name returns before the clear, so it leaves a half-built event intact.
  if (deactivate || name.empty()) return;
  _attributes.clear();
  if (debug) logDesign(name, "=");
  send(name);
}

void Analytics::customEvent(std::string_view name, std::string_view key, const AnalyticsValue& value) {
  if (deactivate || name.empty()) return;
  _attributes.clear();
  add(key, value);
  if (debug) logDesign(name, "=");
  send(name);
}

void Analytics::customEvent(std::string_view name, std::string_view key1, const AnalyticsValue& value1,
                            std::string_view key2, const AnalyticsValue& value2) {
  if (deactivate || name.empty()) return;
  _attributes.clear();
  add(key1, value1);
  add(key2, value2);
  // The two-pair line has always been blank-separated; log readers rely on it.
  if (debug) logDesign(name, " ");
  send(name);
}

void Analytics::customEvent(std::string_view name, std::string_view key1, const AnalyticsValue& value1,
                            std::string_view key2, const AnalyticsValue& value2, std::string_view key3,
                            const AnalyticsValue& value3) {
  if (deactivate || name.empty()) return;
  _attributes.clear();
  add(key1, value1);
  add(key2, value2);
  add(key3, value3);
  if (debug) logDesign(name, "=");
  send(name);
}

// Empties the list of whatever the last event left there, since sending does not clear it.
void Analytics::startBuildingCustomEvent() {
  if (deactivate) return;
  _attributes.clear();
}

// Does not check that a build was started: without one, the pair joins the parameters of the last
// event.
void Analytics::addParameterForCustomEvent(std::string_view key, const AnalyticsValue& value) {
  if (deactivate) return;
  add(key, value);
}

// The parameters stay in the list after sending, so a second call sends them again under its own
// name.
void Analytics::sendReadyCustomEvent(std::string_view name) {
  if (deactivate || name.empty()) return;
  if (debug) logDesign(name, "=");
  send(name);
}

// Does not test deactivate or the amount itself; its three callers do so before they log and call
// it.
void Analytics::resourceEvent(std::string_view event, std::string_view currency, float amount,
                              std::string_view itemType, std::string_view itemId) {
  _attributes.clear();
  add("currency", currency);
  // Converted to the shortest decimal text: 2.5 is sent as "2.5" and 100 as "100".
  add("amount", amount);
  add("itemType", itemType);
  add("itemId", itemId);
  send(event);
}

void Analytics::resourceSinkEvent(std::string_view currency, float amount, std::string_view itemType,
                                  std::string_view itemId) {
  // Only an amount of exactly 0 is left out; a negative one is sent as it is.
  if (deactivate || amount == 0) return;
  if (debug) engine::Log::info(cat("Analytics Sink Event: ", currency, " ", amount, " ", itemId));
  resourceEvent("ResourceSink", currency, amount, itemType, itemId);
}

void Analytics::resourceSinkEventCouldNotPurchase(std::string_view currency, float amount, std::string_view itemType,
                                                  std::string_view itemId) {
  if (deactivate || amount == 0) return;
  if (debug) engine::Log::info(cat("Analytics Sink Event Could Not Purchase: ", currency, " ", amount));
  resourceEvent("ResourceSinkCouldNotPurchase", currency, amount, itemType, itemId);
}

void Analytics::resourceSourceEvent(std::string_view currency, float amount, std::string_view itemType,
                                    std::string_view itemId) {
  if (deactivate || amount == 0) return;
  if (debug) engine::Log::info(cat("Analytics Resource Event: ", currency, " ", amount));
  resourceEvent("ResourceSource", currency, amount, itemType, itemId);
}

void Analytics::rewardedVideoRequestEvent(const AnalyticsValue& placementId) {
  if (deactivate) return;
  // A missing placement is logged as empty text, although its key is left out of the event.
  if (debug) engine::Log::info(cat("Analytics RewardedVideoRequest Event: ", placementId.text().value_or("")));
  _attributes.clear();
  add("placement", placementId);
  send("RewardedVideoRequest");
}

void Analytics::rewardedVideoViewCompleteEvent(bool viewComplete, const AnalyticsValue& placementId) {
  if (deactivate) return;
  if (debug) engine::Log::info(cat("Analytics RewardedVideoComplete Event: ", viewComplete ? "True" : "False"));
  _attributes.clear();
  add("viewComplete", viewComplete);
  add("placement", placementId);
  send("RewardedVideoComplete");
  // Reached after the event is sent, and for an incomplete view too, which passes false on. When
  // deactivated, the method has already returned and no mark is made.
  if (Attribution* attribution = Attribution::hasInstance() ? Attribution::i() : nullptr)
    attribution->markRewardedVideoViewComplete(viewComplete);
}

// Common path of the events without parameters. Clearing the list matters here as well, or the
// pairs of the previous event would be sent under this name.
void Analytics::plainEvent(std::string_view name, std::string_view logLine) {
  if (deactivate) return;
  if (debug) engine::Log::info(logLine);
  _attributes.clear();
  send(name);
}

void Analytics::interstitialAddRequestEvent() {
  plainEvent("InterstialAddRequest", "Analytics InterstialAddRequest Event");
}

void Analytics::interstitialAddViewCompleteEvent() {
  plainEvent("InterstialAddComplete", "Analytics InterstialAddComplete Event");
}

void Analytics::bannerAddRequestEvent() { plainEvent("BannerAddRequest", "Analytics BannerAddRequest Event"); }

void Analytics::bannerAddViewCompleteEvent() { plainEvent("BannerAddComplete", "Analytics BannerAddComplete Event"); }

void Analytics::offerwallOpenEvent() { plainEvent("OfferwallOpen", "Analytics OfferwallOpen Event"); }

void Analytics::offerwallRewardEvent(std::string_view) { plainEvent("OfferwallReward", "Offerwall Reward Event"); }

// The three error methods test deactivate before customEvent does, so that their own log line is
// held back too. With debug on, an error gives two lines: this one and the design event line from
// customEvent. An empty message is still sent, as an empty "message" parameter.
void Analytics::errorEventInfo(std::string_view message) {
  if (deactivate) return;
  if (debug) engine::Log::info(cat("Analytics Error Info Event: ", message));
  customEvent("Error_Info", "message", message);
}

void Analytics::errorEventWarning(std::string_view message) {
  if (deactivate) return;
  if (debug) engine::Log::info(cat("Analytics Error Warning Event: ", message));
  customEvent("Error_Warning", "message", message);
}

void Analytics::errorEventCritical(std::string_view message) {
  if (deactivate) return;
  if (debug) engine::Log::info(cat("Analytics Error Critical Event: ", message));
  customEvent("Error_Critical", "message", message);
}
