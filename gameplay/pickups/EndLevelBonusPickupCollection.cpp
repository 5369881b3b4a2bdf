/*
 * Runs a timed phase in which copies of random templates are dropped into an area until a timer
 * ends it. startBonusCollectionIfNeeded checks the conditions, sets active and schedules
 * everything else: the repeated drops, the notice shortly before the end and the stop. Both kinds
 * of drop go through drop and getDropPosition and differ only in the corners they pass. The active
 * flag ties the phase to the run, because isReadyToExit answers false until stopBonusCollection
 * clears it.
 */
#include "gameplay/pickups/EndLevelBonusPickupCollection.h"

#include "audio/SoundFXManager.h"
#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "gameplay/startup/GameHud.h"
#include "physics/character/CharacterManager.h"
#include "ui/particles/ParticleEffects.h"

TW_REGISTER(EndLevelBonusPickupCollection) {
  r.field("hudDisplayName", &EndLevelBonusPickupCollection::hudDisplayName);
  r.field("collectionTime", &EndLevelBonusPickupCollection::collectionTime);
  r.field("hasToHaveMinPickups", &EndLevelBonusPickupCollection::hasToHaveMinPickups);
  r.field("hastToHavePickups", &EndLevelBonusPickupCollection::hastToHavePickups);
  r.field("randomAreaTopLeft", &EndLevelBonusPickupCollection::randomAreaTopLeft);
  r.field("randomAreaBottomRight", &EndLevelBonusPickupCollection::randomAreaBottomRight);
  r.field("initialRandomAreaTopLeft", &EndLevelBonusPickupCollection::initialRandomAreaTopLeft);
  r.field("initialRandomAreaBottomRight", &EndLevelBonusPickupCollection::initialRandomAreaBottomRight);
  r.field("randomAreaRelativeToPlayersX", &EndLevelBonusPickupCollection::randomAreaRelativeToPlayersX);
  r.field("randomAreaRelativeToPlayersY", &EndLevelBonusPickupCollection::randomAreaRelativeToPlayersY);
  r.field("bonusDropTemplates", &EndLevelBonusPickupCollection::bonusDropTemplates);
  r.field("bonusDropPickups", &EndLevelBonusPickupCollection::bonusDropPickups);
  r.field("bonusDropInstanceRoot", &EndLevelBonusPickupCollection::bonusDropInstanceRoot);
  r.field("bonusDropFrequency", &EndLevelBonusPickupCollection::bonusDropFrequency);
  r.field("initialBonusDropAmount", &EndLevelBonusPickupCollection::initialBonusDropAmount);
  r.field("startParticleEffectId", &EndLevelBonusPickupCollection::startParticleEffectId);
  r.field("startBonusCollectionSoundFXId", &EndLevelBonusPickupCollection::startBonusCollectionSoundFXId);
  r.field("debugTestAlways", &EndLevelBonusPickupCollection::debugTestAlways);
  r.field("active", &EndLevelBonusPickupCollection::active).notScene();
  r.field("bonusCollectionStarted", &EndLevelBonusPickupCollection::bonusCollectionStarted);
  r.field("bonusCollectionEnded", &EndLevelBonusPickupCollection::bonusCollectionEnded);
  // The invoke and cancelInvoke calls below name their methods by string, so a renamed method must
  // be changed here and there together.
  r.method("startBonusCollectionIfNeeded", &EndLevelBonusPickupCollection::startBonusCollectionIfNeeded);
  r.method("dropBonus", &EndLevelBonusPickupCollection::dropBonus);
  r.method("dropInitialBonus", &EndLevelBonusPickupCollection::dropInitialBonus);
  r.method("stopBonusCollection", &EndLevelBonusPickupCollection::stopBonusCollection);
  r.method("informStopBonusCollection", &EndLevelBonusPickupCollection::informStopBonusCollection);
}

namespace {
CharacterManager* characters() { return CharacterManager::hasInstance() ? CharacterManager::i() : nullptr; }
}  // namespace

// Does nothing unless at least one character succeeded and the counter reached its minimum. The
// minimum is skipped when it is 0 or less or when no counter is assigned. A missing character
// manager counts as no success.
void EndLevelBonusPickupCollection::startBonusCollectionIfNeeded() {
  if (!debugTestAlways) {
    CharacterManager* cm = characters();
    if (!cm || !cm->didAnyCharactersSucceed()) return;
    PickupsGameplayComponent* counted = hastToHavePickups.get();
    if (hasToHaveMinPickups > 0 && counted && counted->totalPickedUpAmount < hasToHaveMinPickups) return;
  }
  active = true;
  if (GameHud::hasInstance()) GameHud::i()->showDisplay(hudDisplayName);
  // A period of 0 would repeat every frame; the drops then only come from the initial burst.
  if (bonusDropFrequency > 0) invokeRepeating("dropBonus", bonusDropFrequency, bonusDropFrequency);
  invoke("stopBonusCollection", collectionTime);
  // With the default collectionTime of 2.5, bonusCollectionEnded is raised after 2.0 seconds and
  // the phase stops after 2.5. Listeners therefore hear of the end while active is still true and
  // the dropped objects still exist.
  invoke("informStopBonusCollection", collectionTime - 0.5f);
  if (SoundFXManager::hasInstance()) SoundFXManager::i()->play(startBonusCollectionSoundFXId);
  // The amount is a float, so a fraction rounds up: 2.5 gives the drops 0, 1 and 2, three in all.
  for (int i = 0; static_cast<float>(i) < initialBonusDropAmount; ++i) dropInitialBonus();
  if (!startParticleEffectId.empty() && ParticleEffects::hasInstance()) {
    CharacterManager* cm = characters();
    // The effect appears at the first active character; with none active it is left out and the
    // phase goes on.
    CharacterBase* first = cm && !cm->_activeCharacters().empty() ? cm->_activeCharacters().front().get() : nullptr;
    if (first)
      if (engine::ParticleSystem* p = ParticleEffects::i()->getAt(startParticleEffectId, first->getCenter())) p->play();
  }
  bonusCollectionStarted.invoke();
}

void EndLevelBonusPickupCollection::dropBonus() { drop(randomAreaTopLeft.get(), randomAreaBottomRight.get()); }

void EndLevelBonusPickupCollection::dropInitialBonus() {
  drop(initialRandomAreaTopLeft.get(), initialRandomAreaBottomRight.get());
}

// Copies one randomly chosen template to a random place in the area. An empty template list or a
// missing corner drops nothing, and so does an unset entry when it is the one chosen.
void EndLevelBonusPickupCollection::drop(engine::Transform* from, engine::Transform* to) {
  if (bonusDropTemplates.empty() || !from || !to) return;
  const int k = engine::Random::global().range(0, static_cast<int>(bonusDropTemplates.size()));
  engine::GameObject* proto = bonusDropTemplates[static_cast<size_t>(k)].get();
  if (!proto) return;
  engine::Transform* root = bonusDropInstanceRoot.get();
  engine::GameObject* copy = engine::instantiate(proto, getDropPosition(from, to), engine::Quaternion::identity(),
                                                 root ? root->gameObject() : nullptr);
  // The template may be kept inactive in the scene, so the copy is switched on explicitly.
  copy->setActive(true);
  // Pick-ups inside the copy are pointed at the set so that touching them counts. They do not join
  // its items, so the next run start does not enable them again.
  if (PickupsGameplayComponent* joined = bonusDropPickups.get())
    if (PickUps* set = joined->pickups.get()) set->reportDynamicPickupsFrom(copy);
}

engine::Vector3 EndLevelBonusPickupCollection::getDropPosition(engine::Transform* from, engine::Transform* to) const {
  const engine::Vector3 f = from->position(), t = to->position();
  engine::Random& rnd = engine::Random::global();
  // Each axis takes its own random share of the way from the second corner to the first, which
  // spreads drops over the rectangle and not along its diagonal. With f.x = -2, t.x = 4 and a
  // share of 0.25, x is 4 - 6 * 0.25 = 2.5. Depth comes from the second corner.
  engine::Vector3 p{t.x + (f.x - t.x) * rnd.value(), t.y + (f.y - t.y) * rnd.value(), t.z};
  if (randomAreaRelativeToPlayersX || randomAreaRelativeToPlayersY) {
    if (CharacterManager* cm = characters()) {
      const engine::Vector3 centre = cm->getCenterOfCharacters();
      // On a relative axis the corners act as offsets from the characters: the 2.5 above becomes
      // 12.5 with their centre at 10.
      if (randomAreaRelativeToPlayersX) p.x += centre.x;
      if (randomAreaRelativeToPlayersY) p.y += centre.y;
    }
  }
  return p;
}

void EndLevelBonusPickupCollection::stopBonusCollection() {
  // A second call, or the timer firing after the phase was already stopped, has no effect.
  if (!active) return;
  active = false;
  stopBonusDrops();
  if (GameHud::hasInstance()) GameHud::i()->hideDisplay(hudDisplayName);
}

void EndLevelBonusPickupCollection::stopBonusDrops() {
  cancelInvoke("dropBonus");
  engine::Transform* root = bonusDropInstanceRoot.get();
  if (!root) return;
  // Removes every child of the root, not only dropped ones, so nothing permanent may be kept under
  // it. Counting down keeps the remaining indices valid if a child leaves the list as it is
  // destroyed. Without a root the drops stay in the scene.
  for (int i = root->childCount() - 1; i >= 0; --i) engine::Object::destroy(root->getChild(i)->gameObject());
}

void EndLevelBonusPickupCollection::informStopBonusCollection() { bonusCollectionEnded.invoke(); }
