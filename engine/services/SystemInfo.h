#pragma once
// The device: identity, hardware, connectivity, the browser, the app's task and the screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A copy of the screen: rows top to bottom, 4 bytes (RGBA) per pixel.
struct ScreenPixels {
  int width = 0;              // pixels per row
  int height = 0;             // rows
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

class SystemInfo {
public:
  // Reads the screen back at the end of a frame; null when it cannot.
  using ScreenReader = std::function<std::shared_ptr<ScreenPixels>()>;

  virtual ~SystemInfo() = default;

  // An id of this installation that stays the same across runs.
  virtual std::string deviceId() = 0;
  virtual std::string operatingSystem() const = 0;
  virtual int processorCount() const = 0;
  // Installed memory in megabytes; 0 when unknown.
  virtual int systemMemoryMB() const = 0;
  virtual bool internetReachable() const = 0;
  virtual int androidSdkLevel() const = 0;
  // Opens an http, https or mailto address outside the app; false (logged) otherwise.
  virtual bool openURL(std::string_view url) = 0;
  // Sends the app to the background, as the device's back action does.
  virtual void moveTaskToBack() = 0;

  // The renderer installs the reader; an empty function removes it.
  void setScreenReader(ScreenReader reader) { _screenReader = std::move(reader); }
  bool hasScreenReader() const { return bool(_screenReader); }
  // The screen as the reader gives it; null without a reader.
  std::shared_ptr<ScreenPixels> readScreen() const { return _screenReader ? _screenReader() : nullptr; }

private:
  ScreenReader _screenReader;
};

}  // namespace engine
