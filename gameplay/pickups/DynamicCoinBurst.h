#pragma once
// Throws coins out of a defeated enemy or an opened chest into the runner's coin set.
#include <string>

#include "contracts/RunBehaviours.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

class DynamicCoinBurst : public CoinBurster {
  TW_CLASS(DynamicCoinBurst, CoinBurster)
public:
  // Coins thrown per burst.
  int burstAmount = 1;
  // Where they appear.
  engine::Ref<engine::Transform> burstPosition;
  // The velocity given to each coin.
  engine::Vector2 burstDirection;
  // Sound effect of the burst.
  std::string soundFX;

  void burst() override;
};
