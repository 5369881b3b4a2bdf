/*
 * Copies two multipliers from the worn item onto the pet. charactersCreated asks factor once for
 * each value id, and every dead end in there answers 1, which leaves the pet's own strength
 * unchanged.
 */
#include "gameplay/runner/PogoUpgrades.h"

#include <cmath>

#include "economy/items/LeveledValueItem.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "physics/character/CharacterMain.h"

TW_REGISTER(PogoUpgrades) {
  r.field("inventory", &PogoUpgrades::inventory);
  r.field("bounceValueId", &PogoUpgrades::bounceValueId);
  r.field("headBoostValueId", &PogoUpgrades::headBoostValueId);
}

float PogoUpgrades::factor(const std::string& valueId) {
  Inventory* inv = inventory.get();
  ItemPtr worn = inv ? inv->_activeItem() : nullptr;
  // A cast of null gives null, so a missing inventory, an empty slot and an item of another type
  // all end at the same return below.
  auto* leveled = dynamic_cast<LeveledValueItem*>(worn.get());
  const LeveledValue* value = leveled ? leveled->getLeveledValue(valueId) : nullptr;
  if (!value) return 1.0f;
  const float f = value->_value();
  // A factor of 0 would pin the pet to the ground, a huge one throw it out of the level.
  if (!(std::isfinite(f) && f > 0.1f && f < 10.0f)) {
    engine::Log::warning(engine::cat("PogoUpgrades: ", worn->_idOrEmpty(), " has the factor ", f, " for ", valueId,
                                     "; 1 serves"));
    return 1.0f;
  }
  return f;
}

void PogoUpgrades::charactersCreated(bool /*continued*/) {
  CustomGameplayRunner* runner = CustomGameplayRunner::i();
  CharacterMain* pet = runner ? runner->player.get() : nullptr;
  if (!pet) return;
  // Assigned rather than multiplied in, so a second call for the same pet does not stack the
  // upgrade.
  pet->bounceFactor = factor(bounceValueId);
  pet->headBoostFactor = factor(headBoostValueId);
}
