/*
 * Turns the value under the bound key into something on screen. A refresh first settles the
 * objects that depend on the key or on a bool, then reads the value by valueType and sends it on.
 * Int and Float pick the first target that is set, while dates, spans, texts and percentages go to
 * the label alone. Formatting comes from the shared formatter when there is one, else from the
 * viewer's own defaults.
 */
#include "ui/PrefsValueViewer.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundFXManager.h"
#include "contracts/Economy.h"
#include "contracts/Installed.h"
#include "audio/SoundFXMulti.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(PrefsValueViewer) {
  r.field("valueType", &PrefsValueViewer::valueType);
  r.field("formatter", &PrefsValueViewer::formatter);
  r.field("valueMultiply", &PrefsValueViewer::valueMultiply);
  r.field("imageSetDisplay", &PrefsValueViewer::imageSetDisplay);
  r.field("commodityValueDisplay", &PrefsValueViewer::commodityValueDisplay);
  r.field("countingLabel", &PrefsValueViewer::countingLabel);
  r.field("label", &PrefsValueViewer::label);
  r.field("activeWhenTrue", &PrefsValueViewer::activeWhenTrue);
  r.field("activeWhenHasKey", &PrefsValueViewer::activeWhenHasKey);
  r.field("audioSetId", &PrefsValueViewer::audioSetId);
  r.field("alwaysIncludeSignOnNumber", &PrefsValueViewer::alwaysIncludeSignOnNumber);
}

void PrefsValueViewer::showOnAmountDisplay(const std::string& amountText) {
  // The display is the economy's; it is reached through the economy's services.
  contracts::Economy* economy = contracts::get<contracts::Economy>();
  // A missing economy service ends in the same warning as a display of the wrong kind.
  if (!economy || !economy->showAmountText(commodityValueDisplay.get(), amountText))
    engine::Log::warning(engine::cat("PrefsValueViewer: ", gameObject()->name(), ": its commodityValueDisplay is no amount display"));
}

std::string PrefsValueViewer::getSign(float number) const {
  // Zero gets no plus.
  return alwaysIncludeSignOnNumber && number > 0 ? "+" : "";
}

NumberFormatter& PrefsValueViewer::numbers() {
  // Looked up at each call, so a formatter set or lost later counts from the next refresh.
  ValueFormatter* f = formatter.get();
  return f ? f->numberFormat : _numbers;
}

const DateTimeFormatter& PrefsValueViewer::dates() {
  ValueFormatter* f = formatter.get();
  return f ? f->dateTimeFormat : _dates;
}

const TimespanFormatter& PrefsValueViewer::spans() {
  ValueFormatter* f = formatter.get();
  return f ? f->timespanFormat : _spans;
}

void PrefsValueViewer::setLabel(const std::string& text) {
  if (Text* t = label.get()) t->setText(text);
}

void PrefsValueViewer::refresh() {
  // With nothing bound, the view and both switched objects stay as they were.
  if (!hasParamizer()) return;
  const JSONParamizerStatic* d = getValidParamizerForKey();
  // Done before the type is looked at, so a viewer of type None can serve just to switch this
  // object.
  if (GameObject* g = activeWhenHasKey.get()) g->setActive(d != nullptr);
  if (valueType == ValueType::None) return;
  // Unlike the lookup above, hasKey also logs a missing key when warnForMissingValue is set.
  bool has = hasKey();
  if (valueType == ValueType::Bool) {
    // Handled ahead of the missing-key return below, so an absent key switches the object off like
    // a false value.
    if (GameObject* g = activeWhenTrue.get()) g->setActive(has && d && d->getBool(key));
    return;
  }
  // A missing key leaves the last shown value in place.
  if (!has || !d) return;
  if (Text* t = label.get()) t->gameObject()->setActive(true);
  switch (valueType) {
    case ValueType::Int: {
      // The fraction is cut toward zero after multiplying: 7 times 0.5 gives 3, and -7 times 0.5
      // gives -3.
      int n = int(std::trunc(double(d->getFloat(key)) * valueMultiply));
      if (SceneObjectSetValueDisplay* s = imageSetDisplay.get()) s->setToAbs(n);
      else if (commodityValueDisplay) showOnAmountDisplay(std::to_string(n));
      else if (CountingText* c = countingLabel.get()) c->set(float(n));
      else setLabel(getSign(float(n)) + std::to_string(n));
      break;
    }
    case ValueType::Float: {
      float x = d->getFloat(key) * valueMultiply;
      // Here the row lights by the value's share of its own range, where the Int case lights that
      // many objects.
      if (SceneObjectSetValueDisplay* s = imageSetDisplay.get()) s->setTo(x);
      else if (commodityValueDisplay) showOnAmountDisplay(engine::cat(x));
      else if (CountingText* c = countingLabel.get()) c->set(x);
      else setLabel(getSign(x) + numbers().getString(x));
      // Plays at each refresh of a Float, whichever target took the number, and picks the clip by
      // the multiplied value.
      if (!audioSetId.empty() && SoundFXManager::hasInstance())
        if (SoundFXMulti* fx = SoundFXManager::i()->getSoundFXMulti(audioSetId)) fx->setClipNormalizedIndex(x)->play();
      break;
    }
    case ValueType::Date:
      setLabel(dates().getDateString(d->getDateTime(key), false));
      break;
    case ValueType::DateTime:
      setLabel(dates().getDateTimeString(d->getDateTime(key), false));
      break;
    case ValueType::Time:
      setLabel(dates().getTimeString(d->getDateTime(key), false));
      break;
    case ValueType::Timespan:
      setLabel(spans().getStringFromSecs(d->getDouble(key), true));
      break;
    case ValueType::String:
      setLabel(d->getString(key, ""));
      break;
    case ValueType::Percentage: {
      // The limit applies to the multiplied fraction, before it is scaled to percent: 0.25 is
      // formatted as 25, and 1.7 is held to 1 and formatted as 100.
      float p = std::clamp(d->getFloat(key) * valueMultiply, -1.0f, 1.0f);
      setLabel(getSign(p) + numbers().getString(p * 100) + "%");
      break;
    }
    default:
      break;
  }
}
