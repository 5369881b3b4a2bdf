/*
 * Applies the two in-game ad switches to one object at start: one deactivates the whole root, the
 * other turns off its mesh renderers only.
 */
#include "progression/ads/InGameAdInstance.h"

#include "engine/reflect/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "progression/ads/InGameAdManager.h"

using namespace engine;

TW_REGISTER(InGameAdInstance) {
  r.field("rootObject", &InGameAdInstance::rootObject);
  r.method("enable", &InGameAdInstance::enable);
  r.method("disable", &InGameAdInstance::disable);
  r.method("enableRenderers", &InGameAdInstance::enableRenderers);
  r.method("disableRenderers", &InGameAdInstance::disableRenderers);
}

void InGameAdInstance::start() {
  // The default is filled in here, so enable, disable and the renderer calls do nothing before
  // start when the field was left unset.
  if (!rootObject) rootObject = Ref<GameObject>(gameObject());
  InGameAdManager* manager = InGameAdManager::i();
  if (!manager) return;
  // The switches are read once, here; a later change reaches this object only through an outside
  // call to its methods.
  if (!manager->inGameAdsActive()) disable();
  if (manager->noFillDisablesObjects._value()) disableRenderers();
}

void InGameAdInstance::enable() {
  if (GameObject* g = rootObject.get()) g->setActive(true);
}

void InGameAdInstance::disable() {
  if (GameObject* g = rootObject.get()) g->setActive(false);
}

void InGameAdInstance::enableRenderers() { setRenderers(true); }
void InGameAdInstance::disableRenderers() { setRenderers(false); }

void InGameAdInstance::setRenderers(bool on) {
  GameObject* g = rootObject.get();
  if (!g) return;
  for (MeshRenderer* r : g->getComponentsInChildren<MeshRenderer>(true)) r->setEnabled(on);
}
