#pragma once
// Switches an object with a powerup: on while the powerup runs (or always), off once it ends,
// also in the middle of a run, and on when it starts while the switch is in the scene. The effect in play lies in the switched object.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class PowerupSetActive : public engine::Behaviour {
  TW_CLASS(PowerupSetActive, engine::Behaviour)
public:
  // Its own object when unset.
  engine::Ref<engine::GameObject> target;
  // The powerup's item id.
  std::string activateWithPowerup;
  bool always = false;

  void start() override;
  void onEnable() override;

  // Switches the target by the registry now.
  void follow();

private:
  void listen();
  engine::Subscription _started, _ended;
};
