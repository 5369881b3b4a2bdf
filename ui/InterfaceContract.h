#pragma once
// The interface and audio side of its contract: banners and sound effects of the scene.
#include "contracts/Interface.h"

class InterfaceContract : public contracts::Interface {
public:
  bool showBanner(std::shared_ptr<NotificationContent> content) override;
  void playSound(const std::string& id) override;
};
