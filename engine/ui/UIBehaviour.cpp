/*
 * Looks up the rectangle and the canvas anew on each call, and marks the layout dirty on enable
 * and disable. An override of either must call the base version to keep that request.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TW_REGISTER(UIBehaviour) {}

RectTransform* UIBehaviour::rectTransform() const { return RectTransform::of(gameObject()); }

Canvas* UIBehaviour::canvas() const { return Canvas::findFor(gameObject()); }

void UIBehaviour::onEnable() { LayoutRebuilder::markDirty(); }

void UIBehaviour::onDisable() { LayoutRebuilder::markDirty(); }

}  // namespace engine
