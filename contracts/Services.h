#pragma once
// The platform services (analytics, notifications, network) that the lower layers call.
#include <string>

class NotificationContent;
namespace engine {
class Behaviour;
}

namespace contracts {

class Services {
public:
  virtual ~Services() = default;
  // Counts a network connection open (a blocking one shows the waiting dialog) and closed.
  virtual void openNetworkConnection(bool blocking) = 0;
  virtual void closeNetworkConnection(bool blocking) = 0;
  // Schedules a device notification with the content after the delay in seconds. False when no
  // notification delivery is in the scene.
  virtual bool scheduleNotification(const NotificationContent& content, float delaySecs) = 0;
  // A commodity (one that is counted in the commodity statistics) earned or spent an amount.
  virtual void commodityChanged(const engine::Behaviour& commodity, float amount, bool generated) = 0;
};

}  // namespace contracts
