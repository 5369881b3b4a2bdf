#pragma once
// Finds the player's country and region once per start by asking a geolocation web service for
// a JSON object with "countryCode" (required) and "regionName" (optional). The address and its
// key are local configuration (config/platform.json), never part of the program; log lines
// carry the address without its query. A missing address, no network, an error, a time-out or
// an answer without a code all end in the failure event.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeInfo.h"

class CountryDetector : public engine::Behaviour {
  TW_CLASS(CountryDetector, engine::Behaviour)
public:
  // Address of the service; empty takes the configured one.
  std::string detectionServiceURL;
  // Seconds of unscaled time before the request is given up.
  float timeout = 10;
  // Count the request as a blocking connection (shows the waiting dialog).
  bool blockingConnection = false;
  bool startDetectionOnAwake = false;
  // Raised with the code and the region (empty when absent).
  engine::Event<std::string, std::string> countryDetectionCallback;
  engine::Event<> countryDetectionFailedCallback;
  bool debug = false;

  void startDetection();
  // Whether the code (or code + "/" + region) begins with one of the area prefixes.
  static bool checkIfLocaleInAreaList(const std::string& code, const std::string& region,
                                      const std::vector<std::string>& activeAreas);
  // The address with its query and fragment cut off, for log lines.
  static std::string redacted(const std::string& url);

  // Data folder file that may set "countryDetectionUrl" and "countryDetectionKey" for this device.
  static constexpr const char* localConfigurationFile = "country-detection.json";
  struct Configuration {
    std::string url;
    std::string key;
  };
  // config/platform.json's address and key, with the data folder file's over them.
  static Configuration configuration();
  // The address with the key as its "key" query parameter (none when either is empty).
  static std::string requestAddress(const std::string& url, const std::string& key);

  void awake() override;
  void update() override;
  void onDestroy() override;

  bool _requestRunning() const { return _running; }

private:
  // Ends the request: the connection it counted is closed, once.
  void finish();
  void succeed(const std::string& code, const std::string& region);
  void fail();

  bool _running = false;
  bool _connectionOpened = false;  // this request counted a connection it must close
  double _startedAt = 0;  // unscaled time
  float _limit = 0;
  struct Pending;
  std::shared_ptr<Pending> _pending;
};
