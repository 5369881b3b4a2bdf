/*
 * Applies a build-variant override to a message box view, either overwriting it or merging into
 * it, and leaves it untouched when the mask is inactive.
 */
#include "ui/MessageBoxViewModifier.h"

#include "engine/reflect/Registry.h"

void MessageBoxViewModifier::modify(MessageBoxView& view) const {
  if (!versionMask.isActive()) return;
  if (replaceCompletely) replaceWith.copyTo(view);
  else view.modifyWith(replaceWith);
}

TW_REGISTER(MessageBoxViewModifier) {
  r.field("versionMask", &MessageBoxViewModifier::versionMask);
  r.field("replaceWith", &MessageBoxViewModifier::replaceWith);
  r.field("replaceCompletely", &MessageBoxViewModifier::replaceCompletely);
}
