#pragma once
// Named analytics events with text parameters.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Parameters of one event, in the order given: (key, value).
using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

class AnalyticsService {
public:
  virtual ~AnalyticsService() = default;

  // Sends one event; nothing happens while the service is disabled.
  virtual void sendEvent(std::string_view name, const AnalyticsParams& params = {}) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
};

}  // namespace engine
