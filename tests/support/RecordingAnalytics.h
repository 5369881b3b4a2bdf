#pragma once
// An analytics service that keeps the names of the events sent to it, in order.
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace testsupport {

class EventNamesAnalytics final : public engine::AnalyticsService {
public:
  void sendEvent(std::string_view name, const engine::AnalyticsParams&) override { events.emplace_back(name); }
  void setEnabled(bool) override {}
  bool enabled() const override { return true; }
  std::vector<std::string> events;
};

}  // namespace testsupport
