#pragma once
// Pays coins that the physics world hands out at a point of the game world.
#include "economy/Commodity.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"
#include "framework/core/Singleton.h"

class GameplayCurrencyDeliverer : public SingletonBehaviour<GameplayCurrencyDeliverer> {
  TW_CLASS(GameplayCurrencyDeliverer, engine::Behaviour)
public:
  // The commodity paid (the coins).
  engine::Ref<Commodity> targetCommodity;
  // The interface canvas the marks fly on.
  engine::Ref<engine::Canvas> uiCanvas;

  // With addImmediately, adds the amount to the target at once, without dialogs or cropping.
  void deliverCoins(const engine::Vector3& position, int amount, bool addImmediately, float screenBiasY);
};
