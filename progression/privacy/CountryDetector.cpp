/*
 * Asks a web service for the player's country and reports the outcome through one of two events.
 * startDetection checks the address and the network, counts a connection and sends the request;
 * update polls it each frame until it answers, errs or runs out of time. Both outcomes pass
 * through finish, which clears the running state before the event is raised. A missing address or
 * network fails inside startDetection itself, so listeners must be added before it is called.
 */
#include "progression/privacy/CountryDetector.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/WebRequest.h"
#include "engine/reflect/Registry.h"
#include "engine/services/PlatformSettings.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "framework/data/JSONIO.h"
#include "ui/NetworkConnections.h"

using engine::cat;

TW_REGISTER(CountryDetector) {
  r.field("detectionServiceURL", &CountryDetector::detectionServiceURL);
  r.field("timeout", &CountryDetector::timeout);
  r.field("blockingConnection", &CountryDetector::blockingConnection);
  r.field("startDetectionOnAwake", &CountryDetector::startDetectionOnAwake);
  r.field("countryDetectionCallback", &CountryDetector::countryDetectionCallback);
  r.field("countryDetectionFailedCallback", &CountryDetector::countryDetectionFailedCallback);
  r.field("debug", &CountryDetector::debug);
  r.method("startDetection", &CountryDetector::startDetection);
}

// Defined here so that the header needs no knowledge of WebRequest.
struct CountryDetector::Pending {
  std::shared_ptr<engine::WebRequest> request;
};

namespace {

constexpr float defaultTimeout = 10;

std::string percentEncoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char would be invalid for isalnum and would index hex
  // out of range. Bytes are encoded one at a time, so a space (0x20) becomes %20 and a two-byte
  // UTF-8 letter becomes two escapes.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

CountryDetector::Configuration CountryDetector::configuration() {
  engine::PlatformSettings platform = engine::PlatformSettings::load();
  Configuration c{platform.countryDetectionUrl, platform.countryDetectionKey};
  // The device's own setting, when there is one, stands before the packaged one.
  if (auto text = engine::DataFolder::readText(localConfigurationFile)) {
    auto doc = JSONIO::parseJsonWithoutExceptions(*text, false);
    if (!doc) {
      engine::Log::warning(cat("CountryDetector: ", localConfigurationFile, " must hold a JSON object; ignored"));
    } else {
      // Each value is taken on its own, so a device file with only a key keeps the packaged
      // address. A value that is not a string is passed over.
      if (engine::JSONNode v = doc->get("countryDetectionUrl"); v && v.isString()) c.url = v.stringValue();
      if (engine::JSONNode v = doc->get("countryDetectionKey"); v && v.isString()) c.key = v.stringValue();
    }
  }
  return c;
}

std::string CountryDetector::requestAddress(const std::string& url, const std::string& key) {
  if (url.empty() || key.empty()) return url;
  // An address ending in /json with the key "a b" ends in /json?key=a%20b; one that already has a
  // query gets &key= instead.
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "key=" + percentEncoded(key);
}

std::string CountryDetector::redacted(const std::string& url) {
  // Cuts at whichever comes first, so /json?key=abc is logged as /json?… and an address with
  // neither mark is unchanged.
  const size_t cut = url.find_first_of("?#");
  return cut == std::string::npos ? url : url.substr(0, cut) + "?…";
}

bool CountryDetector::checkIfLocaleInAreaList(const std::string& code, const std::string& region,
                                              const std::vector<std::string>& activeAreas) {
  // Without a code nothing is known of the location: it is in no area.
  if (code.empty()) return false;
  // The comparison is a case-sensitive prefix test: FR covers every region of FR, while
  // US/California needs the region and does not match a bare US. An empty area string would match
  // any location that has a code.
  const std::string location = region.empty() ? code : code + "/" + region;
  for (const std::string& area : activeAreas)
    if (location.compare(0, area.size(), area) == 0) return true;
  return false;
}

void CountryDetector::awake() {
  if (startDetectionOnAwake) startDetection();
}

void CountryDetector::startDetection() {
  if (debug) engine::Log::info("CountryDetector: Country detection started");
  // A second call joins the running request: its single event answers both callers.
  if (_running) {
    if (debug) engine::Log::info("CountryDetector: a detection is running already");
    return;
  }
  Configuration config = configuration();
  // An address set on the component replaces only the configured address; the configured key is
  // still added to it.
  const std::string url = requestAddress(detectionServiceURL.empty() ? config.url : detectionServiceURL, config.key);
  if (url.empty()) {
    engine::Log::info("CountryDetector: no detection address configured");
    fail();
    return;
  }
  if (!NetworkConnections::isNetAvailable(false)) {
    fail();
    return;
  }
  float limit = timeout;
  // The finite test also catches NaN, which would pass the <= 0 test and then make the time-out
  // comparison in update true at once.
  if (!std::isfinite(limit) || limit <= 0) {
    engine::Log::warning(cat("CountryDetector: timeout ", limit, " is not a positive number of seconds; using ",
                             defaultTimeout));
    limit = defaultTimeout;
  }
  NetworkConnections::openConnection(blockingConnection);
  // Set together with the opened connection, so that finish closes exactly what was counted here.
  // blockingConnection is read again at the close and has to keep its value until then.
  _connectionOpened = true;
  _running = true;
  _limit = limit;
  _startedAt = engine::Time::unscaledTime();
  engine::WebRequestOptions options;
  options.timeoutSeconds = limit;
  options.maxBytes = 64 * 1024;
  _pending = std::make_shared<Pending>();
  _pending->request = engine::WebRequests::shared().get(url, options);
}

void CountryDetector::update() {
  if (!_running || !_pending) return;
  engine::WebRequest& request = *_pending->request;
  if (!request.isDone()) {
    // Unscaled time lets the limit run out even while the game's time scale is 0.
    if (engine::Time::unscaledTime() - _startedAt <= _limit) return;
    // The request reference dies with _pending inside fail(), so the abort and the log line have
    // to come first.
    request.abort();
    if (debug) engine::Log::info(cat("CountryDetector: ", redacted(request.url()), " timed out"));
    fail();
    return;
  }
  if (!request.error().empty()) {
    // The engine's error texts never carry the address, so the key stays out of the log.
    if (debug) engine::Log::info(cat("CountryDetector: ", redacted(request.url()), ": ", request.error()));
    fail();
    return;
  }
  auto doc = JSONIO::parseJsonWithoutExceptions(request.text(), false);
  engine::JSONNode code = doc ? doc->get("countryCode") : engine::JSONNode();
  if (!code || !code.isString() || code.stringValue().empty()) {
    if (debug) engine::Log::info("CountryDetector: the answer holds no country code");
    fail();
    return;
  }
  // The region is optional: when it is absent or not a string, the code goes out with an empty
  // region.
  engine::JSONNode region = doc->get("regionName");
  succeed(code.stringValue(), region && region.isString() ? region.stringValue() : std::string());
}

// Can be called when no request was sent, as fail() does for a missing address; the flag then
// leaves the connection count alone.
void CountryDetector::finish() {
  _running = false;
  _pending.reset();
  if (_connectionOpened) {
    _connectionOpened = false;
    NetworkConnections::closeConnection(blockingConnection);
  }
}

void CountryDetector::succeed(const std::string& code, const std::string& region) {
  // Finishing first lets a listener start a new detection from the event; finishing afterwards
  // would drop that new request.
  finish();
  countryDetectionCallback.invoke(code, region);
  if (debug) engine::Log::info(cat("CountryDetector: Country code received: ", code, " / ", region));
}

void CountryDetector::fail() {
  if (debug) engine::Log::info("CountryDetector: Country detection failed");
  finish();
  countryDetectionFailedCallback.invoke();
}

// Ends a running request without raising either event, but still gives back its counted
// connection.
void CountryDetector::onDestroy() {
  if (_pending && _pending->request) _pending->request->abort();
  if (_running) finish();
}
