#pragma once
// The interface and audio services that the lower layers call: notification banners and sound
// effects by name.
#include <memory>
#include <string>

class NotificationContent;

namespace contracts {

class Interface {
public:
  virtual ~Interface() = default;
  // Shows the content as an in-game banner, or queues it behind the one showing; an empty
  // content does nothing. False when the scene has no banners to show it with.
  virtual bool showBanner(std::shared_ptr<NotificationContent> content) = 0;
  // Plays once the sound effect registered under the id; an empty or unknown id plays nothing.
  virtual void playSound(const std::string& id) = 0;
};

}  // namespace contracts
