/*
 * Counts what a pick-up set reports during a run and turns the total into a result at its end.
 * awake subscribes to the set, gameplayStarted chooses which pick-ups are present and resets the
 * counts, and pickupCallback raises them and refreshes the HUD. A run then ends through
 * gameplayExit, which pays or records the total, or through gameplayCancelled, which does neither.
 */
#include "gameplay/pickups/PickupsGameplayComponent.h"

#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/startup/GameHud.h"
#include "physics/character/CharacterManager.h"
#include "progression/claim/ClaimValueDialog.h"
#include "progression/claim/GameplayCurrencyDeliverer.h"


TW_REGISTER(PickupsGameplayComponent) {
  r.field("type", &PickupsGameplayComponent::pickupType);
  r.field("pickups", &PickupsGameplayComponent::pickups);
  r.field("enableAll", &PickupsGameplayComponent::enableAll);
  r.field("enableRandom", &PickupsGameplayComponent::enableRandom);
  r.field("enableAmount", &PickupsGameplayComponent::enableAmount);
  r.field("resultAmountKey", &PickupsGameplayComponent::resultAmountKey);
  r.field("setAmountToHudKey", &PickupsGameplayComponent::setAmountToHudKey);
  r.field("zeroIfCharactersFailed", &PickupsGameplayComponent::zeroIfCharactersFailed);
  r.field("openClaimDialogWithCurrency", &PickupsGameplayComponent::openClaimDialogWithCurrency);
  r.field("totalPickedUpAmount", &PickupsGameplayComponent::totalPickedUpAmount).notScene();
}

void PickupsGameplayComponent::awake() {
  PickUps* set = pickups.get();
  if (!set) return;
  // The listener holds a reference that it resolves on each call, not a bare this, so a report
  // arriving after the counter is gone is ignored.
  engine::Ref<PickupsGameplayComponent> self(this);
  _listener = set->pickUpCallback.addListener([self](PickUp* p, CharacterBase* c) {
    if (PickupsGameplayComponent* counter = self.get()) counter->pickupCallback(p, c);
  });
}

void PickupsGameplayComponent::pickupCallback(PickUp*, CharacterBase* character) {
  ++totalPickedUpAmount;
  // A character's first pick-up creates its entry at 0 before the increment.
  ++pickedUpAmountsPerPlayer[character];
  showCount();
}

int PickupsGameplayComponent::getPickedUpAmountFor(const CharacterBase* character) const {
  // Looked up with find so that asking about a character who collected nothing gives 0 without
  // adding an entry.
  auto it = pickedUpAmountsPerPlayer.find(character);
  return it == pickedUpAmountsPerPlayer.end() ? 0 : it->second;
}

void PickupsGameplayComponent::showCount() {
  if (setAmountToHudKey.empty() || !GameHud::hasInstance()) return;
  GameHud::i()->setText(setAmountToHudKey, std::to_string(totalPickedUpAmount));
  GameHud::i()->setSceneObjectSet(setAmountToHudKey, totalPickedUpAmount);
}

void PickupsGameplayComponent::gameplayStarted() {
  if (PickUps* set = pickups.get()) {
    // Everything is hidden first because enableRandomAmount chooses only among disabled pick-ups.
    // The settings then apply in order of precedence: enableAll, enableRandom, enableAmount. With
    // none of them set, all items stay hidden.
    set->disableAll();
    if (enableAll) set->enableAll();
    else if (enableRandom > 0) set->enableRandom(enableRandom);
    else if (enableAmount > 0) set->enableRandomAmount(enableAmount);
  }
  pickedUpAmountsPerPlayer.clear();
  totalPickedUpAmount = 0;
  // Called after the reset so that the HUD starts the run at 0.
  showCount();
}

void PickupsGameplayComponent::gameplayExit() {
  CharacterManager* characters = CharacterManager::hasInstance() ? CharacterManager::i() : nullptr;
  // This comes before the payout and the results, so a failed run yields 0 in both. A missing
  // character manager is treated as failure.
  if (zeroIfCharactersFailed && !(characters && characters->didAnyCharactersSucceed())) {
    pickedUpAmountsPerPlayer.clear();
    totalPickedUpAmount = 0;
  }
  GameManagerBase* manager = GameManagerBase::hasInstance() ? GameManagerBase::i() : nullptr;
  switch (pickupType) {
    case Type::PRIMARY_CURRENCY:
      if (openClaimDialogWithCurrency && manager) {
        CommodityValue coins(manager->primarySoftCurrency.get(), static_cast<float>(totalPickedUpAmount));
        // Without a claim dialog in the scene the coins are paid at once, as the dialog would.
        if (ClaimValueDialog::hasInstance()) ClaimValueDialog::i()->show(coins);
        else coins.addToTarget(true, true);
      }
      break;
    case Type::LEVEL_STARS:
      // A level's stars only ever rise here: with 2 stored, a run with 3 stores 3, and a run with
      // 1 leaves the 2.
      if (LevelManager::hasInstance())
        if (Level* level = LevelManager::i()->ActiveLevel(); level && level->Stars() < totalPickedUpAmount)
          level->Stars(totalPickedUpAmount);
      break;
    case Type::CUSTOM:
      break;
  }
  // Results are written for every pickup type, including CUSTOM, which has no other effect at the
  // exit.
  if (resultAmountKey.empty() || !manager) return;
  GameplayResults& results = manager->gameplayResults;
  results.setInt(resultAmountKey, totalPickedUpAmount);
  if (!characters) return;
  const auto& active = characters->_activeCharacters();
  // A single character gets no entry of its own, as the total already says it.
  if (active.size() < 2) return;
  // Numbering starts at 1 and follows the order of the active characters: with the key "coins",
  // two of them give "coins_PL1" and "coins_PL2" beside the total in "coins".
  for (size_t n = 0; n < active.size(); ++n)
    results.setInt(engine::cat(resultAmountKey, "_PL", n + 1), getPickedUpAmountFor(active[n].get()));
}

// Hides the set's items for every type; the falling coins are shown only for currency, with a
// total above 0 and a first character to drop them from. The counts themselves stay until the next
// gameplayStarted.
void PickupsGameplayComponent::gameplayCancelled() {
  if (PickUps* set = pickups.get()) set->disableAll();
  // The coins of a run that is left are lost: they are seen falling away from the pet.
  if (pickupType != Type::PRIMARY_CURRENCY || totalPickedUpAmount <= 0 || !GameplayCurrencyDeliverer::hasInstance()) return;
  CharacterManager* characters = CharacterManager::hasInstance() ? CharacterManager::i() : nullptr;
  if (CharacterBase* pet = characters ? characters->getCharacter(0) : nullptr)
    GameplayCurrencyDeliverer::i()->throwAwayCollectedCoins(pet->transform()->position(), totalPickedUpAmount);
}
