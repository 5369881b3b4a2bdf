#include "progression/powerups/PowerupSetActive.h"

#include "engine/reflect/Registry.h"
#include "progression/powerups/Powerups.h"

using namespace engine;

TW_REGISTER(PowerupSetActive) {
  r.field("target", &PowerupSetActive::target);
  r.field("activateWithPowerup", &PowerupSetActive::activateWithPowerup);
  r.field("always", &PowerupSetActive::always);
  r.method("follow", &PowerupSetActive::follow);
}

void PowerupSetActive::start() {
  if (!target) target = Ref<GameObject>(gameObject());
  follow();
}

void PowerupSetActive::onEnable() {
  listen();
  // Before start the target is not known yet: start follows then.
  if (target) follow();
}

void PowerupSetActive::listen() {
  if (_ended.active() || !Powerups::hasInstance()) return;
  Ref<PowerupSetActive> self(this);
  // Kept while disabled: a powerup that ends meanwhile still switches its target off.
  auto follower = [self](std::string id) {
    PowerupSetActive* s = self.get();
    if (s && id == s->activateWithPowerup) s->follow();
  };
  _started = Powerups::i()->powerupStarted.addListener(follower);
  _ended = Powerups::i()->powerupEnded.addListener(follower);
}

void PowerupSetActive::follow() {
  GameObject* t = target.get();
  if (!t) return;
  const bool on = always || (Powerups::hasInstance() && Powerups::i()->isPowerupActivated(activateWithPowerup));
  t->setActive(on);
}
