#include "ui/SetVersionNumber.h"

#include "engine/reflect/Registry.h"
#include "framework/core/BundleVersion.h"
#include "framework/core/StringTemplate.h"

TW_REGISTER(SetVersionNumber) {
  r.field("setTo", &SetVersionNumber::setTo);
  // "template" is a C++ keyword; the scene name stays.
  r.field("template", &SetVersionNumber::templateText);
}

void SetVersionNumber::start() {
  if (auto* text = setTo.get()) text->setText(StringTemplate::fill(templateText, "version", BundleVersion::version));
}
