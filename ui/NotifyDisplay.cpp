/*
 * Shows or hides a count by switching its own object on and off, with the number reaching the
 * label through the template.
 */
#include "ui/NotifyDisplay.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"

using namespace engine;

TW_REGISTER(NotifyDisplay) {
  r.field("text", &NotifyDisplay::text);
  r.field("textTemplate", &NotifyDisplay::textTemplate);
  r.method("setTo", &NotifyDisplay::setTo);
  r.method("setToEmpty", &NotifyDisplay::setToEmpty);
}

void NotifyDisplay::setTo(int count) {
  gameObject()->setActive(true);
  // Zero is shown like other numbers; hiding takes setToEmpty.
  if (Text* t = text.get()) t->setText(StringTemplate::fill(textTemplate, "amount", std::to_string(count)));
}

void NotifyDisplay::setToEmpty() { gameObject()->setActive(false); }
