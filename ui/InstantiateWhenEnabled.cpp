/*
 * Makes a new copy at each enable and destroys it at the next disable, so no copy outlives its
 * enabled period; without a template or a place, none is made.
 */
#include "ui/InstantiateWhenEnabled.h"

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(InstantiateWhenEnabled) {
  r.field("proto", &InstantiateWhenEnabled::proto);
  r.field("placementReference", &InstantiateWhenEnabled::placementReference);
}

void InstantiateWhenEnabled::onEnable() {
  PlacementReference* place = placementReference.get();
  if (!place || !proto) return;
  instance = Ref<GameObject>(place->instantiate(proto.get()));
}

void InstantiateWhenEnabled::onDisable() {
  if (GameObject* o = instance.get()) Object::destroy(o);
  instance.reset();
}
