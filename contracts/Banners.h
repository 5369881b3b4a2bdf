#pragma once
// The in-game notification banners.
#include <memory>

class NotificationContent;

namespace contracts {

class Banners {
public:
  virtual ~Banners() = default;
  // Shows the content as an in-game banner, or queues it behind the one showing; an empty
  // content does nothing. False when the scene has no banners to show it with.
  virtual bool showBanner(std::shared_ptr<NotificationContent> content) = 0;
};

}  // namespace contracts
