#include "engine/services/LocalAnalytics.h"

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

LocalAnalytics::LocalAnalytics(std::string fileName, size_t keep)
    : _keep(keep), _log("LocalAnalytics", std::move(fileName), "events") {}

LocalAnalytics::~LocalAnalytics() = default;


// Written straight, as toJSON prints the object {"time", "name", "params"}: a key sent twice
// keeps its first place and takes its last value, as setting it twice on the object does.
std::string LocalAnalytics::toLine(const AnalyticsEvent& event) {
  std::string line = "{\"time\":";
  JSONNode::appendQuoted(line, IsoTime::format(event.time));
  line += ",\"name\":";
  JSONNode::appendQuoted(line, event.name);
  line += ",\"params\":{";
  const AnalyticsParams& params = event.params;
  bool first = true;
  for (size_t i = 0; i < params.size(); ++i) {
    const std::string& key = params[i].first;
    bool seen = false;
    for (size_t j = 0; j < i && !seen; ++j) seen = params[j].first == key;
    if (seen) continue;
    size_t last = i;
    for (size_t j = i + 1; j < params.size(); ++j)
      if (params[j].first == key) last = j;
    if (!first) line += ',';
    first = false;
    JSONNode::appendQuoted(line, key);
    line += ':';
    JSONNode::appendQuoted(line, params[last].second);
  }
  line += "}}";
  return line;
}

std::optional<AnalyticsEvent> LocalAnalytics::fromLine(std::string_view line) {
  auto doc = JSONNode::parse(line);
  if (!doc || !doc->isObject() || !doc->get("name").isString() || !doc->get("time").isString()) return std::nullopt;
  auto time = IsoTime::parse(doc->get("time").stringValue());
  if (!time) return std::nullopt;
  AnalyticsEvent event{*time, doc->get("name").stringValue(), {}};
  JSONNode params = doc->get("params");
  if (params && !params.isObject()) return std::nullopt;
  if (params)
    for (const auto& [key, value] : params.members()) {
      // One value that is not text rejects the whole event, not just that pair.
      if (!value.isString()) return std::nullopt;
      event.params.emplace_back(key, value.stringValue());
    }
  return event;
}

std::optional<std::vector<AnalyticsEvent>> LocalAnalytics::readLog(std::string_view fileName) {
  auto text = DataFolder::readText(fileName);
  if (!text) return std::nullopt;
  std::vector<AnalyticsEvent> events;
  size_t start = 0;
  while (start < text->size()) {
    size_t end = text->find('\n', start);
    // A last line may lack its newline: for "a\nb" end becomes 3 and start then 4, which stops the
    // loop.
    if (end == std::string::npos) end = text->size();
    if (auto event = fromLine(std::string_view(*text).substr(start, end - start))) events.push_back(std::move(*event));
    start = end + 1;
  }
  return events;
}

void LocalAnalytics::sendEvent(std::string_view name, const AnalyticsParams& params) {
  if (!_enabled) return;
  AnalyticsEvent event{Time::now(), std::string(name), params};
  _log.append(toLine(event));
  // Moved from only after toLine has read it; a keep of 0 leaves the queue empty.
  _recent.push_back(std::move(event));
  while (_recent.size() > _keep) _recent.pop_front();
}

}  // namespace engine
