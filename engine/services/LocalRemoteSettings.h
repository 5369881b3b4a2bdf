#pragma once
// Remote settings kept in the data folder file remote_settings.json (a JSON object of key ->
// value) and, when an http(s) address is set, refreshed from it through WebRequests. A good
// download replaces the values and the stored copy; a failed or malformed one keeps the values
// it had. Either way the update completes: onUpdated is raised from update(), which the frame
// loop calls through ServicesModule (tests call it themselves). Values that are not strings are
// kept as their JSON text; null values count as absent.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/RemoteSettingsService.h"

namespace engine {

class WebRequest;

class LocalRemoteSettings final : public RemoteSettingsService {
public:
  struct Options {
    std::string url;                              // http(s) address of the settings; empty: the file only
    std::string fileName = "remote_settings.json";  // the stored copy in the data folder
    bool updateAtStart = true;                    // request an update when made, as the platform's service does
    double timeoutSeconds = 20;                   // of one download
    size_t maxBytes = 1u << 20;                   // longest settings document accepted
  };

  explicit LocalRemoteSettings(Options options);
  ~LocalRemoteSettings() override;

  std::optional<std::string> getString(std::string_view key) const override;
  bool isReady() const override { return _ready; }
  // Starts a download (none when one is running) or, without an address, a file read.
  void requestUpdate() override;
  // Completes a requested update whose answer is in; call once per frame after WebRequests polled.
  void update();
  // Whether an update is waiting for its answer.
  bool updating() const { return _fileUpdatePending || _request != nullptr; }
  // Whether the last completed update brought new values from the server.
  bool lastUpdateFromServer() const { return _lastFromServer; }

  // A JSON object's members as settings text; nullopt (with the reason) when it is no object.
  static std::optional<std::map<std::string, std::string, std::less<>>> parseSettings(std::string_view text,
                                                                                        std::string& error);

private:
  // The stored copy's values; none when there is none or it is malformed (logged).
  std::optional<std::map<std::string, std::string, std::less<>>> readStoredCopy() const;
  // Takes the values (none: keeps them) and raises the notices.
  void complete(std::optional<std::map<std::string, std::string, std::less<>>> values, bool fromServer, int status);

  Options _options;
  std::map<std::string, std::string, std::less<>> _values;
  bool _ready = false;
  bool _fileUpdatePending = false;
  bool _lastFromServer = false;
  std::shared_ptr<WebRequest> _request;
};

}  // namespace engine
