#pragma once
// A powerup effect: while on during a run, the coins of its set are drawn toward the pet (the
// set's own magnet, aimed at this object, which follows the pet's centre).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "gameplay/pickups/PickUps.h"

class CoinMagnet : public engine::Behaviour {
  TW_CLASS(CoinMagnet, engine::Behaviour)
public:
  // The coins drawn.
  engine::Ref<PickUps> pickups;

  void update() override;
  void onDisable() override;

private:
  void release();
  bool _pulling = false;
};
