/*
 * Measures the column across its width: the base class's horizontal pass runs before calcAlongAxis
 * works on axis 0.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/reflect/Registry.h"

namespace engine {

TW_REGISTER(VerticalLayoutGroup) {}

void VerticalLayoutGroup::calculateLayoutInputHorizontal() {
  LayoutGroup::calculateLayoutInputHorizontal();
  calcAlongAxis(0, true);
}

}  // namespace engine
