/*
 * Registers the override values under the plain size names; the members carry a "Value" suffix
 * because the getters already use those names. Renaming a member is harmless, renaming a string is
 * not.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/reflect/Registry.h"

namespace engine {

TW_REGISTER(LayoutElement) {
  r.field("ignoreLayout", &LayoutElement::ignore);
  r.field("minWidth", &LayoutElement::minWidthValue);
  r.field("minHeight", &LayoutElement::minHeightValue);
  r.field("preferredWidth", &LayoutElement::preferredWidthValue);
  r.field("preferredHeight", &LayoutElement::preferredHeightValue);
  r.field("flexibleWidth", &LayoutElement::flexibleWidthValue);
  r.field("flexibleHeight", &LayoutElement::flexibleHeightValue);
  r.field("layoutPriority", &LayoutElement::priority);
}

}  // namespace engine
