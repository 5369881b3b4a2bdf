#pragma once
// Text settings by key delivered from a server. Values become readable with the first
// completed update; onUpdated is raised on the main thread after every completed update.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

class RemoteSettingsService {
public:
  virtual ~RemoteSettingsService() = default;

  // The value for the key; nullopt before the first completed update or when the key is absent.
  virtual std::optional<std::string> getString(std::string_view key) const = 0;
  // Whether an update has completed in this run.
  virtual bool isReady() const = 0;
  // Asks for fresh settings now; the answer completes an update later.
  virtual void requestUpdate() = 0;
  // Raised after every completed update, also one that kept the old values.
  Event<>& onUpdated() { return _updated; }

protected:
  Event<> _updated;
};

}  // namespace engine
