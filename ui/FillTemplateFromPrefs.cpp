/*
 * Fills a label's text template with values from Prefs, at start, on enable or when fill is
 * called, using the text on its own object when no target is set.
 */
#include "ui/FillTemplateFromPrefs.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"

TW_REGISTER(FillTemplateFromPrefsBinding) {
  r.field("templateKey", &FillTemplateFromPrefsBinding::templateKey);
  r.field("prefsKey", &FillTemplateFromPrefsBinding::prefsKey);
  r.field("defValue", &FillTemplateFromPrefsBinding::defValue);
}

TW_REGISTER(FillTemplateFromPrefs) {
  r.field("target", &FillTemplateFromPrefs::target);
  r.field("bindings", &FillTemplateFromPrefs::bindings);
  r.field("fillOnStart", &FillTemplateFromPrefs::fillOnStart);
  r.field("fillOnEnable", &FillTemplateFromPrefs::fillOnEnable);
  r.field("template", &FillTemplateFromPrefs::template_);
  r.method("fill", &FillTemplateFromPrefs::fill);
}

void FillTemplateFromPrefs::start() {
  if (fillOnStart) fill();
}

void FillTemplateFromPrefs::onEnable() {
  if (fillOnEnable) fill();
}

void FillTemplateFromPrefs::fill() {
  engine::Text* t = target.get();
  if (!t) t = gameObject()->getComponent<engine::Text>();
  if (!t) return;
  // Kept from the first fill, because setText below replaces the placeholders and a later fill
  // would find none in the label.
  if (template_.empty()) template_ = t->text();
  StringTemplate::Replaces replaces;
  // The default stands in only for a missing key; a stored empty string is used as it is.
  for (const Binding& b : bindings)
    replaces[b.templateKey] = engine::Prefs::hasKey(b.prefsKey) ? engine::Prefs::getString(b.prefsKey) : b.defValue;
  t->setText(StringTemplate::fill(template_, replaces));
}
