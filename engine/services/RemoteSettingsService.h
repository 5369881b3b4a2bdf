#pragma once
// Text settings by key delivered from a server. Values become readable with the first
// completed update; onUpdated is raised on the main thread after every completed update, and
// before it onSettingsChanged when that update changed a value.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

class RemoteSettingsService {
public:
  // What the last completed update did.
  struct UpdateResult {
    bool fromServer = false;  // new values came from the server
    bool changed = false;     // some value differs from before
    int serverResponse = 0;   // HTTP status of the answer; 0 without one
  };

  virtual ~RemoteSettingsService() = default;

  // The value for the key; nullopt before the first completed update or when the key is absent.
  virtual std::optional<std::string> getString(std::string_view key) const = 0;
  // Whether an update has completed in this run.
  virtual bool isReady() const = 0;
  // Asks for fresh settings now; the answer completes an update later.
  virtual void requestUpdate() = 0;
  // Raised after every completed update, also one that kept the old values.
  Event<>& onUpdated() { return _updated; }
  Event<>& onSettingsChanged() { return _changed; }
  const UpdateResult& lastUpdate() const { return _lastUpdate; }

protected:
  Event<> _updated;
  Event<> _changed;
  UpdateResult _lastUpdate;
};

}  // namespace engine
