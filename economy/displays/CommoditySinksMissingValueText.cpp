/*
 * Chooses between three texts for a group of sinks: nothing available, something affordable, or an
 * amount still missing. updateText takes the words, colour and availability from getText, which
 * calls getMissingValue only once the first two cases are ruled out. Nothing is cached, so the
 * text changes only when updateText runs again.
 */
#include "economy/displays/CommoditySinksMissingValueText.h"

#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"

TW_REGISTER(CommoditySinksMissingValueText) {
  r.field("sinks", &CommoditySinksMissingValueText::sinks);
  r.field("text", &CommoditySinksMissingValueText::text);
  r.field("missingTemplate", &CommoditySinksMissingValueText::missingTemplate);
  r.field("notMissingTemplate", &CommoditySinksMissingValueText::notMissingTemplate);
  r.field("notAvailableText", &CommoditySinksMissingValueText::notAvailableText);
  r.field("missingColor", &CommoditySinksMissingValueText::missingColor);
  r.field("notMissingColor", &CommoditySinksMissingValueText::notMissingColor);
  r.field("notAvailableColor", &CommoditySinksMissingValueText::notAvailableColor);
  r.field("availabilityAnimation", &CommoditySinksMissingValueText::availabilityAnimation);
  r.field("limitCommodityTo", &CommoditySinksMissingValueText::limitCommodityTo);
  r.method("updateText", &CommoditySinksMissingValueText::updateText);
}

void CommoditySinksMissingValueText::onEnable() { updateText(); }

bool CommoditySinksMissingValueText::isEnough() {
  CommoditySinks* s = sinks.get();
  // isEnoughForOne hands back a sink and not a flag, hence the test for null; without sinks the
  // answer is false.
  return s && s->isEnoughForOne(limitCommodityTo.get()) != nullptr;
}

// forSink is written only when a value is returned, so a caller should start its pointer at null.
std::shared_ptr<CommodityValue> CommoditySinksMissingValueText::getMissingValue(CommoditySink** forSink) {
  CommoditySinks* s = sinks.get();
  if (!s) return nullptr;
  Commodity* limit = limitCommodityTo.get();
  if (!s->isAnyAvailable(limit) || s->isEnoughForOne(limit)) return nullptr;
  CommoditySink* next = s->getNextTransactionSink(false, limit, true);
  if (!next) return nullptr;
  // The price is read again without the limit, as the sink asks it.
  std::shared_ptr<CommodityValue> price = next->sinkValue(nullptr);
  if (!price) return nullptr;
  if (forSink) *forSink = next;
  return std::make_shared<CommodityValue>(price->getMissingValue());
}

std::string CommoditySinksMissingValueText::getText(engine::Color* color, bool* available) {
  // Both outputs are optional; a caller that passes null for one simply does not get it.
  auto answer = [&](const std::string& t, engine::Color c, bool a) {
    if (color) *color = c;
    if (available) *available = a;
    return t;
  };
  CommoditySinks* s = sinks.get();
  Commodity* limit = limitCommodityTo.get();
  if (!s || !s->isAnyAvailable(limit)) return answer(notAvailableText, notAvailableColor, false);
  // Tested before anything missing: if one sink can be paid and another cannot, the affordable
  // text wins.
  if (CommoditySink* affordable = s->isEnoughForOne(limit))
    return answer(StringTemplate::fill(notMissingTemplate, "unit", affordable->getUnit().getName()), notMissingColor,
                  true);
  CommoditySink* next = nullptr;
  std::shared_ptr<CommodityValue> missing = getMissingValue(&next);
  // Reached when no next sink or no price is found although something is available; the text then
  // falls back to the one for nothing on offer.
  if (!missing || !next) return answer(notAvailableText, notAvailableColor, false);
  // The template "${value} for ${unit}" with the amount text "30 Gems" and the unit name "Hat"
  // gives "30 Gems for Hat".
  return answer(StringTemplate::fill(missingTemplate, "value", missing->getAmountString(true), "unit",
                                     next->getUnit().getName()),
                missingColor, false);
}

void CommoditySinksMissingValueText::updateText() {
  engine::Color color = notAvailableColor;
  bool available = false;
  std::string shown = getText(&color, &available);
  if (engine::Text* t = text.get()) {
    t->setText(shown);
    t->setColor(color);
  }
  // available is true only in the affordable case, so the animation is off both when something is
  // missing and when nothing is on offer.
  if (UIAnimation* a = availabilityAnimation.get()) a->setEnabled(available);
}
