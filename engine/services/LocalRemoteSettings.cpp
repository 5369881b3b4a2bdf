/*
 * Keeps a flat map of string settings, filled from a JSON object that is downloaded or read from a
 * stored file in the data folder. requestUpdate() only starts the work; update() has to be called
 * repeatedly, and it picks up the result and passes it to complete(), which swaps the values and
 * notifies listeners. A good download is also written to the stored file, and a failed one leaves
 * the current values in place or, before the first completion, falls back on that file.
 */
#include "engine/services/LocalRemoteSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/WebRequest.h"

namespace engine {

namespace {
bool isWebAddress(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }
}  // namespace

LocalRemoteSettings::LocalRemoteSettings(Options options) : _options(std::move(options)) {
  if (!_options.url.empty() && !isWebAddress(_options.url)) {
    Log::warning(cat("LocalRemoteSettings: not an http(s) address: ", _options.url, "; using the stored file only"));
    // An empty address is what requestUpdate() takes as file-only mode, so this must come before
    // the request below.
    _options.url.clear();
  }
  if (_options.updateAtStart) requestUpdate();
}

LocalRemoteSettings::~LocalRemoteSettings() {
  if (_request) _request->abort();
}

std::optional<std::map<std::string, std::string, std::less<>>> LocalRemoteSettings::parseSettings(
    std::string_view text, std::string& error) {
  // Checked quietly first: a bad download is reported once, by us, not also by the parser.
  if (!nlohmann::json::accept(text.begin(), text.end())) {
    error = "not valid JSON";
    return std::nullopt;
  }
  auto doc = JSONNode::parse(text, &error);
  if (!doc) return std::nullopt;
  if (!doc->isObject()) {
    error = cat("the settings must be a JSON object, not ", jsonKindName(doc->kind()));
    return std::nullopt;
  }
  std::map<std::string, std::string, std::less<>> values;
  for (const auto& [key, value] : doc->members()) {
    if (value.isNull()) continue;
    // Values that are not strings are kept as their JSON text: {"a": "x", "b": 5, "c": null} gives
    // a = x and b = 5, and c is absent as if never sent.
    values[key] = value.isString() ? value.stringValue() : value.toJSON();
  }
  return values;
}

std::optional<std::string> LocalRemoteSettings::getString(std::string_view key) const {
  if (!_ready) return std::nullopt;
  auto it = _values.find(key);
  if (it == _values.end()) return std::nullopt;
  return it->second;
}

void LocalRemoteSettings::requestUpdate() {
  if (_options.url.empty()) {
    // Left to update(), so listeners are not called from inside the constructor or the caller;
    // several requests before it make one read.
    _fileUpdatePending = true;
    return;
  }
  // A download still under way answers this request too.
  if (_request) return;
  WebRequestOptions web;
  web.timeoutSeconds = _options.timeoutSeconds;
  web.maxBytes = _options.maxBytes;
  _request = WebRequests::shared().get(_options.url, web);
}

std::optional<std::map<std::string, std::string, std::less<>>> LocalRemoteSettings::readStoredCopy() const {
  auto text = DataFolder::readText(_options.fileName);
  if (!text) return std::nullopt;  // no stored copy yet
  std::string error;
  auto values = parseSettings(*text, error);
  if (!values)
    Log::warning(cat("LocalRemoteSettings: ", _options.fileName, " is malformed (", error, "); keeping the previous values"));
  return values;
}

void LocalRemoteSettings::update() {
  if (_fileUpdatePending) {
    // Cleared before complete(), so a listener that asks again is served at the next update().
    _fileUpdatePending = false;
    complete(readStoredCopy(), false, 0);
    return;
  }
  if (!_request || !_request->isDone()) return;
  // Taken out of the member first: a listener calling requestUpdate() from complete() would
  // otherwise hit the early return there.
  std::shared_ptr<WebRequest> request = std::move(_request);
  _request.reset();
  // The values a failed download falls back on: what we had, or the stored copy at first.
  std::optional<std::map<std::string, std::string, std::less<>>> fallback;
  // Once ready, the fallback stays empty, which complete() takes as "keep the values".
  if (!_ready) fallback = readStoredCopy();
  if (!request->error().empty()) {
    Log::warning(cat("LocalRemoteSettings: download of ", request->url(), " failed (", request->error(),
                     "); keeping the previous values"));
    complete(std::move(fallback), false, request->status());
    return;
  }
  std::string error;
  auto values = parseSettings(request->text(), error);
  if (!values) {
    Log::warning(cat("LocalRemoteSettings: ", request->url(), " sent malformed settings (", error,
                     "); keeping the previous values"));
    complete(std::move(fallback), false, request->status());
    return;
  }
  // The stored copy answers the next start before its download does.
  DataFolder::writeText(_options.fileName, request->text());
  complete(std::move(values), true, request->status());
}

void LocalRemoteSettings::complete(std::optional<std::map<std::string, std::string, std::less<>>> values, bool fromServer,
                                   int status) {
  // Compared before the move below replaces the old values; without new values nothing counts as
  // changed.
  bool changed = values && *values != _values;
  if (values) _values = std::move(*values);
  // Set after a failure as well, so ready means that an attempt has ended, not that values exist.
  _ready = true;
  _lastFromServer = fromServer;
  _lastUpdate = {fromServer, changed, status};
  if (changed) _changed.invoke();
  _updated.invoke();
}

}  // namespace engine
