#pragma once
// The interface's side of the banners' contract: the in-game banners of the scene.
#include "contracts/Banners.h"

class BannersContract : public contracts::Banners {
public:
  bool showBanner(std::shared_ptr<NotificationContent> content) override;
};
