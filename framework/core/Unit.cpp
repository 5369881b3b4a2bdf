/*
 * Turns an amount into text through the unit's formatter and appends the fitting name on request.
 */
#include "framework/core/Unit.h"

#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"

std::string Unit::getAmountString(float amount, bool withUnit) {
  std::string text = formatter.getString(amount);
  // The raw amount picks the name, not the formatted text: 0, -1 and 1.001 take the plural, even
  // if the formatter rounds the last to 1.
  if (withUnit) text += " " + (amount == 1.0f ? name : namePlural);
  return text;
}

std::string Unit::getAmountString(int amount, bool withUnit) {
  std::string text = formatter.getString(amount);
  if (withUnit) text += " " + (amount == 1 ? name : namePlural);
  return text;
}

TW_REGISTER(Unit) {
  r.field("name", &Unit::name).transfer();
  r.field("namePlural", &Unit::namePlural).transfer();
  r.field("formatter", &Unit::formatter);
}
TW_TRANSFERRABLE(Unit);
