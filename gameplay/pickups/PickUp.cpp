/*
 * Handles one collectable's touch and its pull toward a magnet. A touch is filtered by layer,
 * active state and character, then the object is hidden, and only then is it decided whether the
 * collection counts and goes to the owning set. The magnet target belongs to the set and is read
 * on each physics step, so setting it there affects all pick-ups pointing to that set at once.
 */
#include "gameplay/pickups/PickUp.h"

#include <cmath>

#include "audio/SoundFXManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Registry.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/pickups/PickUps.h"
#include "physics/character/CharacterBase.h"
#include "ui/anim/UIAnimation.h"
#include "ui/particles/ParticleEffects.h"

TW_REGISTER(PickUp) {
  r.field("id", &PickUp::id);
  r.field("disableOnEnter", &PickUp::disableOnEnter);
  r.field("destroyOnEnter", &PickUp::destroyOnEnter);
  r.field("reportOnlyInGame", &PickUp::reportOnlyInGame);
  r.field("hitLayers", &PickUp::hitLayers);
  r.field("pickUps", &PickUp::pickUps);
  r.field("magnetStrength", &PickUp::magnetStrength);
  r.field("maxMagnetDist", &PickUp::maxMagnetDist);
  r.field("soundFxId", &PickUp::soundFxId);
  r.field("animation", &PickUp::animation);
  r.field("emitParticlesOnCollect", &PickUp::emitParticlesOnCollect);
  r.field("collectParticlesId", &PickUp::collectParticlesId);
  r.field("magnetMoveAmount", &PickUp::magnetMoveAmount).notScene();
  r.method("enable", &PickUp::enable);
  r.method("disable", &PickUp::disable);
  r.method("destroy", &PickUp::destroy);
}

void PickUp::awake() {
  // Run-time copies are kept out of items; the others may also be adopted by the set's own awake,
  // which is harmless because adopt ignores duplicates.
  if (PickUps* set = pickUps.get(); set && !_dynamic) set->adopt(this);
}

void PickUp::onTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !engine::Layers::inMask(other->gameObject()->layer(), hitLayers)) return;
  // A pick-up already hidden by an earlier touch is rejected here, so two characters arriving
  // together cannot both collect it.
  if (!gameObject()->activeInHierarchy()) return;
  CharacterBase* character = other->gameObject()->getComponent<CharacterBase>();
  if (!character) return;
  // Outside a run a touched pick-up still disappears; it only does not count.
  if (disableOnEnter) disable();
  if (destroyOnEnter) destroy();
  // This return must stay below the hiding above and before the sound, particles and report, which
  // belong to counted collections only.
  if (reportOnlyInGame && !(GameManagerBase::hasInstance() && GameManagerBase::i()->inGame)) return;
  if (!soundFxId.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(soundFxId);
  if (emitParticlesOnCollect && ParticleEffects::hasInstance())
    if (engine::ParticleSystem* p = ParticleEffects::i()->getAt(collectParticlesId, transform()->position())) p->play();
  if (PickUps* set = pickUps.get()) set->reportPickedUp(this, character);
}

void PickUp::fixedUpdate() {
  PickUps* set = pickUps.get();
  engine::Transform* target = set ? set->magnetTarget.get() : nullptr;
  if (!target || maxMagnetDist <= 0) return;
  engine::Vector3 here = transform()->position();
  engine::Vector3 there = target->position();
  const float dx = there.x - here.x, dy = there.y - here.y;
  const float r = std::sqrt(dx * dx + dy * dy);
  // At the target itself there is no direction to pull in.
  if (r > maxMagnetDist || r <= 0) return;
  // The pull fades with the square of the remaining distance share; dividing by r turns dx and dy
  // into a direction. With strength 0.1, range 3 and r = 1.5 the step is 0.5 * 0.5 * 0.1 = 0.025
  // long. It reaches 0 at the edge of the range.
  const float falloff = (1.0f - r / maxMagnetDist) * (1.0f - r / maxMagnetDist) * magnetStrength / r;
  magnetMoveAmount.x = dx * falloff;
  magnetMoveAmount.y = dy * falloff;
  if (UIAnimation* a = animation.get()) a->moveStartingPosBy(magnetMoveAmount);
  else transform()->setPosition(here + magnetMoveAmount);
}

void PickUp::enable() { gameObject()->setActive(true); }
void PickUp::disable() { gameObject()->setActive(false); }

void PickUp::destroy() {
  // Deactivating first makes the active check in onTriggerEnter2D refuse further touches even if
  // the object outlives this call.
  gameObject()->setActive(false);
  engine::Object::destroy(gameObject());
}

bool PickUp::isEnabled() const { return gameObject()->activeSelf(); }
