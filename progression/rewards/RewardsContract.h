#pragma once
// The rewards' side of their contract: containers of the economy open through the scene's
// container opener.
#include "contracts/Rewards.h"

class RewardsContract : public contracts::Rewards {
public:
  bool askToOpen(std::shared_ptr<CommonContainer> container, Opened opened) override;
};
