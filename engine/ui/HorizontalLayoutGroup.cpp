/*
 * Runs the base class's horizontal pass before totalling the children's widths along the row.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/reflect/Registry.h"

namespace engine {

TW_REGISTER(HorizontalLayoutGroup) {}

void HorizontalLayoutGroup::calculateLayoutInputHorizontal() {
  LayoutGroup::calculateLayoutInputHorizontal();
  calcAlongAxis(0, false);
}

}  // namespace engine
