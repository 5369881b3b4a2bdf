/*
 * Shows a currency price or a commodity value through the shared showValue step. For commodity
 * values, setTo then switches an optional object by whether the value can be paid, and may send
 * marks flying to the display.
 */
#include "economy/displays/CommodityValueDisplay.h"

#include <cmath>

#include "economy/CommodityValue.h"
#include "economy/StaticCommodity.h"
#include "engine/reflect/Registry.h"
#include "ui/marks/MarkAnimator.h"

const engine::Vector2 CommodityValueDisplay::DEFAULT_OFFSET_FOR_MARKS{-100.0f, 0.0f};

TW_REGISTER(CurrencyValueDisplay) {}

TW_REGISTER(CommodityValueDisplay) {
  r.field("flyMarksToDisplayWhenSet", &CommodityValueDisplay::flyMarksToDisplayWhenSet);
  r.field("flyMarksFrom", &CommodityValueDisplay::flyMarksFrom);
  r.field("activateIfHasAmount", &CommodityValueDisplay::activateIfHasAmount);
}

void CurrencyValueDisplay::setTo(const CurrencyValue* value) { showValue(value); }

void CommodityValueDisplay::setTo(const CommodityValue* value) {
  // A null value leaves the text and icon unchanged, but the object below is still switched off.
  showValue(value);
  if (engine::GameObject* o = activateIfHasAmount.get()) {
    // A copy: the affordability test must not depend on the caller's value staying alive.
    bool has = false;
    // An amount of -1 or less fails here, and so does one that is not a number, since its
    // comparison is false; -0.5 goes on to the test.
    if (value && value->getAmount() > -1.0f && value->getTargetObject()) {
      CommodityValue probe(value);
      has = probe.canBeDecFromTarget(false);
    }
    o->setActive(has);
  }
  if (flyMarksToDisplayWhenSet && value) flyMarks(*value);
}

void CommodityValueDisplay::flyMarks(const CommodityValue& value) {
  auto* commodity = dynamic_cast<StaticCommodity*>(value.getTargetObject());
  engine::RectTransform* own = getUiRect();
  const float amount = value.getAmount();
  // The animator splits the amount among the marks: a value that is no number flies none.
  if (!commodity || !own || !std::isfinite(amount) || !MarkAnimator::hasInstance()) return;
  const engine::Vector3 beside(DEFAULT_OFFSET_FOR_MARKS.x, DEFAULT_OFFSET_FOR_MARKS.y, 0);
  // Without a source, the marks start from the display's own rectangle offset by (-100, 0).
  UIArea from = flyMarksFrom.get() ? UIArea().setAsRect(flyMarksFrom.get()) : UIArea().setAsRect(own).setOffset(beside);
  // The areas are set first because the flyMarks call below names no start or destination itself.
  MarkAnimator::i()->setTargetArea(from).setContainerArea(UIArea().setAsRect(own));
  MarkAnimator::i()->flyMarks(commodity->getFlyMarkSprite(), amount, 10, 1);
}
