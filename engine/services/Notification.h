#pragma once
// One local notification of the device, as the game hands it over.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/math/Color.h"

namespace engine {

struct Notification {
  int id = 0;                     // 0: the service picks an id that no pending notification holds
  int64_t delaySeconds = 0;       // whole seconds from scheduling until it shows
  std::string title;              // first line
  std::string message;            // body text
  bool multiLine = true;          // the body may wrap over several lines
  std::string smallIcon;          // status-bar icon resource
  std::string largeIcon = "app_icon";  // icon resource shown beside the text
  Color colour = Color::white();  // tint of the small icon
};

// A notification waiting for its time.
struct PendingNotification {
  Notification notification;                   // as scheduled, with its id filled in
  std::chrono::system_clock::time_point due;   // wall-clock time it shows
};

}  // namespace engine
