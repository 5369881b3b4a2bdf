#pragma once
// The machine the game runs on, standing in for the phone. The device id is a GUID made once
// and kept in the data folder file device_id. Addresses open with xdg-open (the address as its
// one argument, no shell); tests inject their own launcher. moveTaskToBack only records the
// request: ServicesModule turns it into the app's pause callbacks at the end of the frame and
// the resume callbacks at the start of the next, as if the player came straight back.
#include <functional>
#include <optional>
#include <string>

#include "engine/services/SystemInfo.h"

namespace engine {

class LocalSystemInfo final : public SystemInfo {
public:
  // Opens an address outside the app; false when it could not.
  using Launcher = std::function<bool(const std::string& url)>;

  struct Options {
    int androidSdkLevel = 34;          // what androidSdkLevel answers
    bool internetReachable = true;     // what internetReachable answers
    Launcher launcher;                 // empty: launchWithXdgOpen
    std::string deviceIdFile = "device_id";  // in the data folder
  };

  explicit LocalSystemInfo(Options options);

  std::string deviceId() override;
  // uname's system name, release, version and machine.
  std::string operatingSystem() const override;
  int processorCount() const override;
  int systemMemoryMB() const override;
  bool internetReachable() const override { return _options.internetReachable; }
  int androidSdkLevel() const override { return _options.androidSdkLevel; }
  bool openURL(std::string_view url) override;
  void moveTaskToBack() override;

  // Whether moveTaskToBack was called since the last take; clears the request.
  bool takeMoveToBackRequest();
  // Collects finished browser launches; once per frame.
  void update();

  // Whether openURL accepts the address: http://, https:// (with a host part) or mailto:,
  // scheme in any letter case, no control characters.
  static bool allowedURL(std::string_view url);
  // MemTotal of a /proc/meminfo text, in megabytes.
  static std::optional<int> parseMemTotalMB(std::string_view meminfo);
  // Starts `xdg-open url` through posix_spawnp; false (logged) when it cannot start.
  static bool launchWithXdgOpen(const std::string& url);

private:
  Options _options;
  std::string _deviceId;
  bool _moveToBackRequested = false;
};

}  // namespace engine
