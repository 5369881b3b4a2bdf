/*
 * Writes amounts, maximums and icons into the UI parts that are set and skips the others.
 * showValue is the shared route for value displays: it turns a value into text for updateAmount,
 * then takes the icon from the value's target.
 */
#include "economy/displays/AmountDisplay.h"

#include "economy/CommodityValue.h"
#include "economy/StaticCommodity.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/StringTemplate.h"

TW_REGISTER(AmountDisplay) {
  r.field("iconImage", &AmountDisplay::iconImage);
  r.field("text", &AmountDisplay::text);
  r.field("maxText", &AmountDisplay::maxText);
  r.field("maxPrefix", &AmountDisplay::maxPrefix);
  r.field("includeUnitString", &AmountDisplay::includeUnitString);
  r.field("template", &AmountDisplay::template_);
}

void AmountDisplay::updateAmount(const std::string& amountText) {
  // Kept even when there is no text object, so it can still be read back. The template "x
  // ${value}" with the amount "5" gives "x 5".
  _shown = template_.empty() ? amountText : StringTemplate::fill(template_, "value", amountText);
  if (engine::Text* t = text.get()) t->setText(_shown);
}

void AmountDisplay::updateMaxAmount(const std::string& amountText) {
  if (engine::Text* t = maxText.get()) t->setText(maxPrefix + " " + amountText);
}

void AmountDisplay::updateIcon(std::shared_ptr<engine::Sprite> sprite) {
  if (engine::Image* image = iconImage.get()) image->sprite = std::move(sprite);
}

engine::RectTransform* AmountDisplay::getIconUiRect() const {
  engine::Image* image = iconImage.get();
  return image ? image->gameObject()->getComponent<engine::RectTransform>() : nullptr;
}

void AmountDisplay::showValue(const CommonValue* value) {
  if (!value) return;
  updateAmount(value->getAmountString(includeUnitString));
  // A target that is not a StaticCommodity leaves the previous icon in place.
  if (auto* commodity = dynamic_cast<StaticCommodity*>(value->getTargetObject())) updateIcon(commodity->getIconSprite());
}
