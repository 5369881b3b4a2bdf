/*
 * Gathers the Commodity components of the object's direct children at creation and looks them up
 * by object name or by position. The list is a snapshot: after children come or go, collectTypes()
 * has to run again.
 */
#include "economy/Commodities.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(Commodities) { r.field("types", &Commodities::types).notScene(); }

void Commodities::awake() {
  PrefsBundle::awake();
  collectTypes();
}

void Commodities::collectTypes() {
  types.clear();
  GameObject* g = gameObject();
  if (!g) return;
  for (size_t i = 0; i < g->childCount(); ++i)
    if (GameObject* child = g->child(i))
      if (Commodity* c = child->getComponent<Commodity>()) types.emplace_back(c);
}

Commodity* Commodities::operator[](std::string_view id) const {
  // An entry whose commodity is gone is skipped.
  for (const auto& t : types)
    if (Commodity* c = t.get(); c && c->_id() == id) return c;
  return nullptr;
}

Commodity* Commodities::operator[](int index) const {
  return index >= 0 && size_t(index) < types.size() ? types[size_t(index)].get() : nullptr;
}
