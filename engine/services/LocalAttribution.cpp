/*
 * Turns each call into one JSON line on disk and one record in memory. The setters, the event
 * calls and the changes of running state all end in record(), which stamps the time, appends the
 * line to _log and then keeps the record in _recent. The order of calls matters only for start(),
 * which needs a non-empty app id first and succeeds once; events are recorded whether or not it
 * has run.
 */
#include "engine/services/LocalAttribution.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/json/JSON.h"
#include "engine/platform/DataFolder.h"
#include "engine/services/IsoTime.h"

namespace engine {

std::string_view AttributionService::typeName(AttributionEventType type) {
  switch (type) {
    case AttributionEventType::TutorialComplete: return "TUTORIAL_COMPLETE";
    case AttributionEventType::View: return "VIEW";
    case AttributionEventType::Achievement: return "ACHIEVEMENT";
    case AttributionEventType::Search: return "SEARCH";
    case AttributionEventType::RegistrationComplete: return "REGISTRATION_COMPLETE";
    case AttributionEventType::PushReceived: return "PUSH_RECEIVED";
    case AttributionEventType::PushOpened: return "PUSH_OPENED";
    case AttributionEventType::CheckoutStart: return "CHECKOUT_START";
    case AttributionEventType::AddToWishList: return "ADD_TO_WISH_LIST";
    case AttributionEventType::ConsentGranted: return "CONSENT_GRANTED";
  }
  // Reached only by a value outside the cases above; with no default label, the compiler can warn
  // when a new enumerator lacks a name.
  return "UNKNOWN";
}

LocalAttribution::LocalAttribution(std::string fileName, size_t keep)
    : _keep(keep), _log("LocalAttribution", std::move(fileName), "records") {}

LocalAttribution::~LocalAttribution() = default;

void LocalAttribution::setAppId(std::string_view appId) {
  _appId = appId;
  record("appId", {}, appId);
}

void LocalAttribution::setLogLevel(AttributionLogLevel level) {
  _logLevel = level;
  record("logLevel", {}, level == AttributionLogLevel::Debug ? "DEBUG" : "NONE");
}

void LocalAttribution::setConsentManagement(bool on) {
  _consentManagement = on;
  record("consentManagement", {}, on ? "ON" : "OFF");
}

bool LocalAttribution::start() {
  if (_started) {
    Log::warning("LocalAttribution: already started");
    return false;
  }
  if (_appId.empty()) {
    Log::error("LocalAttribution: cannot start without an app id");
    return false;
  }
  _started = true;
  record("start", {}, _appId);
  return true;
}

void LocalAttribution::setSleeping(bool sleeping) {
  // Only real changes are logged, so "sleep" and "wake" lines alternate.
  if (sleeping == _sleeping) return;
  _sleeping = sleeping;
  record(sleeping ? "sleep" : "wake", {}, {});
}

void LocalAttribution::sendStandardEvent(AttributionEventType type, std::string_view name) {
  record("event", typeName(type), name);
}

void LocalAttribution::sendCustomEvent(std::string_view name) { record("custom", {}, name); }


void LocalAttribution::record(std::string kind, std::string_view type, std::string_view name) {
  AttributionRecord rec{Time::now(), std::move(kind), std::string(type), std::string(name)};
  JSONNode line = JSONNode::object();
  line.set("time", IsoTime::format(rec.time));
  line.set("kind", rec.kind);
  // The type is left out when empty, while the name is written even then: a wake line carries
  // "name": "".
  if (!rec.type.empty()) line.set("type", rec.type);
  line.set("name", rec.name);
  _log.append(line.toJSON());
  // The move comes last because the line above was built from the same record. With _keep at 0 the
  // record is dropped again at once.
  _recent.push_back(std::move(rec));
  while (_recent.size() > _keep) _recent.pop_front();
}

}  // namespace engine
