#include "ui/RandomText.h"

#include "engine/reflect/Registry.h"
#include "framework/core/RandomExt.h"

TW_REGISTER(RandomText) {
  r.field("text", &RandomText::text);
  // The scene name; the member is named apart from the lifecycle method.
  r.field("onEnable", &RandomText::onEnable_);
  r.field("texts", &RandomText::texts);
  r.method("apply", &RandomText::apply);
}

void RandomText::onEnable() {
  if (onEnable_) apply();
}

void RandomText::apply() {
  engine::Text* label = text.get();
  if (!label || texts.empty()) return;
  label->setText(texts[static_cast<size_t>(RandomExt::randomIndexForArray(static_cast<int>(texts.size())))]);
}
