/*
 * Registers the unit and both sprites for reflection and formats amounts through the unit;
 * getAmountString is virtual, so a derived commodity can format differently.
 */
#include "economy/StaticCommodity.h"

#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"

TW_REGISTER(StaticCommodity) {
  r.field("unit", &StaticCommodity::unit);
  r.field("iconSprite", &StaticCommodity::iconSprite);
  r.field("flyMarkSprite", &StaticCommodity::flyMarkSprite);
}

std::string StaticCommodity::getAmountString(float amount, bool includeUnit) {
  return unit.getAmountString(amount, includeUnit);
}
