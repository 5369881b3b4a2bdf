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

LocalAnalytics::LocalAnalytics(std::string fileName, size_t keep) : _fileName(std::move(fileName)), _keep(keep) {}

LocalAnalytics::~LocalAnalytics() {
  if (_fd >= 0) ::close(_fd);
}

bool LocalAnalytics::openFile() {
  if (_fd >= 0) return true;
  if (_openFailed) return false;
  auto path = DataFolder::resolve(_fileName);
  if (path) _fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (_fd < 0) {
    _openFailed = true;
    Log::error(cat("LocalAnalytics: cannot open ", path ? *path : _fileName, path ? cat(": ", std::strerror(errno)) : "",
                   "; events are kept in memory only"));
    return false;
  }
  return true;
}

std::string LocalAnalytics::toLine(const AnalyticsEvent& event) {
  JSONNode line = JSONNode::object();
  line.set("time", IsoTime::format(event.time));
  line.set("name", event.name);
  JSONNode params = line.set("params", JSONNode::object());
  for (const auto& [key, value] : event.params) params.set(key, value);
  return line.toJSON();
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
    if (end == std::string::npos) end = text->size();
    if (auto event = fromLine(std::string_view(*text).substr(start, end - start))) events.push_back(std::move(*event));
    start = end + 1;
  }
  return events;
}

void LocalAnalytics::sendEvent(std::string_view name, const AnalyticsParams& params) {
  if (!_enabled) return;
  AnalyticsEvent event{Time::now(), std::string(name), params};
  if (openFile()) {
    std::string line = toLine(event) + "\n";
    // One write per line: with O_APPEND the line lands whole, and nothing waits in a buffer.
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
      ssize_t n = ::write(_fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (!_writeFailing) Log::error(cat("LocalAnalytics: cannot write ", _fileName, ": ", std::strerror(errno)));
        _writeFailing = true;
        break;
      }
      data += n;
      left -= size_t(n);
    }
    if (left == 0) _writeFailing = false;
  }
  _recent.push_back(std::move(event));
  while (_recent.size() > _keep) _recent.pop_front();
}

}  // namespace engine
