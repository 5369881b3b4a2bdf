/*
 * Forwards the frame's render call to the layout rebuilder's update.
 */
#include "engine/ui/UIModule.h"

#include "engine/ui/LayoutRebuilder.h"

namespace engine {

void UIModule::render() { LayoutRebuilder::update(); }

}  // namespace engine
