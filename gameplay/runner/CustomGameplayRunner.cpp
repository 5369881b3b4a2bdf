/*
 * Steers the pet through a run: creation, goals, progress and continuing. Start and continue both
 * go through createPlayer, which replaces the earlier pet and registers this object for character
 * events until the run ends. The start also measures completionHeight, on which the progress bar
 * and the permission to continue depend. During the run the pet's messages keep lastBouncePosition
 * and the bar up to date, while the pick-up listeners, added once in start, compare the counters
 * with the loaded level's limits.
 */
#include "gameplay/runner/CustomGameplayRunner.h"

#include <span>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/core/GameplayComponents.h"
#include "gameplay/levels/LevelDetails.h"
#include "gameplay/levels/LevelDetailsBase.h"
#include "gameplay/pickups/PickUps.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"
#include "gameplay/startup/GameHud.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterManager.h"
#include "physics/character/CharacterStateTrigger.h"
#include "physics/character/CharactersContainer.h"
#include "ui/parallax/ParticleEffects.h"

using namespace engine;

TW_REGISTER(CustomGameplayRunner) {
  r.field("coinPickups", &CustomGameplayRunner::coinPickups);
  r.field("starPickups", &CustomGameplayRunner::starPickups);
  r.field("player", &CustomGameplayRunner::player).notScene();
  r.field("lastBouncePosition", &CustomGameplayRunner::lastBouncePosition).notScene();
  r.field("completionHeight", &CustomGameplayRunner::completionHeight);
  r.field("activateShieldOnNextGameplayStart", &CustomGameplayRunner::activateShieldOnNextGameplayStart);
  // RegisterSafeLocation is overloaded, so the cast picks the form that takes the pet.
  r.method("RegisterSafeLocation", static_cast<void (CustomGameplayRunner::*)(CharacterMain*)>(
                                       &CustomGameplayRunner::RegisterSafeLocation));
  r.method("maxHeightChanged", &CustomGameplayRunner::maxHeightChanged);
}

CustomGameplayRunner::CustomGameplayRunner() { registerSingleton(this); }
CustomGameplayRunner::~CustomGameplayRunner() { clearSingleton(this); }
void CustomGameplayRunner::onDestroy() { clearSingleton(this); }

namespace {
// Listens to the counter's pick-up set; the handle keeps a destroyed runner from being called.
Subscription listenToGoal(PickupsGameplayComponent* counter, Ref<CustomGameplayRunner> self,
                          void (CustomGameplayRunner::*handler)(PickUp*, CharacterBase*)) {
  PickUps* set = counter ? counter->pickups.get() : nullptr;
  // Without a set, the empty subscription leaves this goal unwatched while the rest of the runner
  // works on.
  if (!set) {
    Log::warning("CustomGameplayRunner: a pick-up counter without a pick-up set; its level goal cannot be reached");
    return {};
  }
  return set->pickUpCallback.addListener([self, handler](PickUp* p, CharacterBase* c) {
    if (CustomGameplayRunner* r = self.get()) (r->*handler)(p, c);
  });
}
}  // namespace

// The level scene, and with it the level's goals, loads after the runner has started and
// changes with every level load: the listeners are added once, and each collection asks the
// level loaded now whether it has that goal.
void CustomGameplayRunner::start() {
  // The subscriptions are kept in members because they stand for the listeners as long as the
  // runner lives.
  _coinGoal = listenToGoal(coinPickups.get(), Ref<CustomGameplayRunner>(this), &CustomGameplayRunner::pickedUpCoin);
  _starGoal = listenToGoal(starPickups.get(), Ref<CustomGameplayRunner>(this), &CustomGameplayRunner::pickedUpStar);
}

void CustomGameplayRunner::pickedUpCoin(PickUp*, CharacterBase*) {
  LevelDetails* level = LevelDetails::i();
  PickupsGameplayComponent* coins = coinPickups.get();
  CharacterMain* pet = player.get();
  // A limit of 0 or less means that the level has no coin goal. The test is "at least", so a jump
  // past the limit, say from 9 to 12 with a limit of 10, still counts.
  if (level && level->coinPickupLimit > 0 && coins && pet && coins->totalPickedUpAmount >= level->coinPickupLimit)
    pet->setAsSuccess();
}

void CustomGameplayRunner::pickedUpStar(PickUp*, CharacterBase*) {
  LevelDetails* level = LevelDetails::i();
  PickupsGameplayComponent* stars = starPickups.get();
  CharacterMain* pet = player.get();
  // Independent of the coin goal: in a level with both limits, reaching either one makes the pet
  // succeed.
  if (level && level->starPickupLimit > 0 && stars && pet && stars->totalPickedUpAmount >= level->starPickupLimit)
    pet->setAsSuccess();
}

bool CustomGameplayRunner::createPlayer() {
  CharacterManager* manager = CharacterManager::i();
  if (!manager) {
    Log::error("CustomGameplayRunner: no CharacterManager to create the pet");
    player = {};
    return false;
  }
  // The old characters go first, so a continue does not leave the previous pet beside the new one.
  manager->clearCharacters();
  // A character that is not a CharacterMain becomes null here and counts as no pet; player is then
  // emptied too, so no stale pet is left in it.
  CharacterMain* pet = dynamic_cast<CharacterMain*>(manager->createCharacter());
  player = Ref<CharacterMain>(pet);
  manager->registerForCharacterEvents(gameObject());
  if (!pet) Log::error("CustomGameplayRunner: the character manager created no pet");
  return pet != nullptr;
}

void CustomGameplayRunner::gameplayStarted() {
  const bool created = createPlayer();
  if (activateShieldOnNextGameplayStart && created) player.get()->activateShield();
  // Cleared even when no pet was created, so one request never carries over to a later run.
  activateShieldOnNextGameplayStart = false;
  if (GameplayComponents* components = GameplayComponents::i()) components->sendCharactersCreated();

  // Reset first, so a level without a success trigger does not inherit the height of the one
  // before.
  completionHeight = -1;
  CharacterStateTrigger* goal = CharacterStateTrigger::currentSuccessTrigger();
  CharactersContainer* container = CharactersContainer::i();
  if (goal && container) {
    Transform* initial = container->charactersInitialTransform.get();
    if (!initial) initial = container->transform();
    // Measured from the characters' starting point, or from the container itself when none is set.
    // A goal at y 52 and a start at y 2 give 50.
    completionHeight = goal->transform()->position().y - initial->position().y;
  }

  // Removes "Hit" particles left over from the previous run.
  if (ParticleEffects* effects = ParticleEffects::i())
    if (ParticleSystem* hit = effects->get("Hit")) hit->clear();
}

void CustomGameplayRunner::gameplayEnded() {
  if (CharacterManager* manager = CharacterManager::i()) manager->removeFromCharacterEvents(gameObject());
}

void CustomGameplayRunner::gameplayExit() {
  GameManagerBase* game = GameManagerBase::i();
  CharacterMain* pet = player.get();
  // Has to be read while the pet still exists; without one, "height" is left as it was in the
  // results.
  if (game && pet) game->gameplayResults.setFloat("height", pet->maxHeight);
}

void CustomGameplayRunner::gameplayPrepareToContinue() {
  const bool created = createPlayer();
  // Sent even when no pet was created, and before the new pet is shielded and moved to the
  // continue point.
  if (GameplayComponents* components = GameplayComponents::i()) components->sendCharactersCreatedAfterContinue();
  if (!created) return;
  CharacterMain* pet = player.get();
  pet->activateShield();
  pet->ContinueFrom(lastBouncePosition);
}

bool CustomGameplayRunner::canContinue() {
  CharacterMain* pet = player.get();
  // Also guards the division below: without a goal height there is no progress to judge.
  if (!pet || completionHeight <= 0) return false;
  // More than a fifth of the way is required: with a goal at 50, a greatest height of 10 is
  // refused and 11 is enough.
  if (!(pet->maxHeight / completionHeight > 0.2f)) return false;
  // A run that reached its goal has nothing to continue.
  if (CharacterManager* manager = CharacterManager::i())
    if (manager->didAnyCharactersSucceed()) return false;
  // A new pet would be put exactly here, so a blocked spot rules out the continue.
  return !AnyObstaclesAt(lastBouncePosition);
}

void CustomGameplayRunner::RegisterSafeLocation(CharacterMain* pet) {
  // A null pet leaves the last known point in place.
  if (pet) lastBouncePosition = pet->safeLocation;
}

void CustomGameplayRunner::RegisterSafeLocation(Vector3 position) { lastBouncePosition = position; }

void CustomGameplayRunner::maxHeightChanged() {
  if (completionHeight <= 0) return;
  CharacterMain* pet = player.get();
  GameHud* hud = GameHud::i();
  if (!pet || !hud) return;
  // The bar gets a fraction, not a number out of 100: a height of 25 of 50 gives 0.5. It is not
  // limited here, so a pet above the goal gives more than 1.
  if (GameHudLevelCompletionDisplay* bar = hud->completionDisplay.get())
    bar->setPercentage(pet->maxHeight / completionHeight);
}

bool CustomGameplayRunner::AnyObstaclesAt(Vector3 position) {
  const int characterLayer = Layers::nameToLayer("Character");
  // Only layers that the "Character" layer collides with count as obstacles; if that layer does
  // not exist, every layer does.
  const uint32_t mask = characterLayer >= 0 ? Physics2D::getLayerCollisionMask(characterLayer) : Layers::everything;
  // The box is centred half a unit above the position, since the position marks the pet's lower
  // end. One slot in _hits is enough, because only the presence of a hit matters.
  const int found = Physics2D::overlapBoxNonAlloc(Vector2(position.x, position.y + 0.5f), Vector2(0.2f, 0.8f), 0.0f,
                                                  std::span<Collider2D*>(_hits), mask);
  return found > 0;
}

bool CustomGameplayRunner::IsInsideViewport(Vector3 position) const {
  LevelDetailsBase* level = LevelDetailsBase::i();
  Camera* camera = level ? level->gameCamera.get() : nullptr;
  // Without a level or its camera, nothing counts as inside.
  if (!camera) return false;
  const float y = camera->worldToViewportPoint(position).y;
  // Viewport height runs from 0 at the bottom to 1 at the top, and both edges count as outside.
  // The horizontal position is not tested.
  return y > 0.0f && y < 1.0f;
}
